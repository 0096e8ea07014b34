/*
 * Describes the grave in a constant table for StaticProp: one marble part, no touch shapes and two
 * path geometries with different flags. The table is made on first use and shared by all graves.
 */
#include "gameobject/Grave.h"

#include "materials/GameMaterialManager.h"

namespace {

const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_grave.awd", "t_marblefloor2.atf"},
        {{"grave_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_marblefloor2"}},
        wk::BoundingVolume::Kind::Box,
        true,
        {},
        {{"gravepath0_geom", true, true}, {"gravepath1_geom", false, false}}};
    return s;
}

}  // namespace

Grave::Grave(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
