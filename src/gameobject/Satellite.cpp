/*
 * Configures a StaticProp with two mesh parts, satellite_geom and solarcell_geom, each with its
 * own texture but the same repeating material; the last two spec lists are empty, and the class
 * adds no behaviour.
 */
#include "gameobject/Satellite.h"

#include "materials/GameMaterialManager.h"

namespace {

const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_satellite.awd", "t_solarcell.atf", "t_metalbare.atf"},
        {{"satellite_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_metalbare"},
          {"solarcell_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_solarcell"}},
        wk::BoundingVolume::Kind::Sphere,
        false,
        {},
        {}};
    return s;
}

}  // namespace

Satellite::Satellite(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
