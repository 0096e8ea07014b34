/*
 * Describes a passage as data for StaticProp: floor, wall and ceiling meshes, each with its own
 * texture and the same repeating material, and no collision shapes.
 */
#include "gameobject/Passage.h"

#include "materials/GameMaterialManager.h"

namespace {

// Built once on first use and shared by every Passage, so it must stay unchanged.
const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_passage.awd", "t_passageceiling.atf", "t_passagewall.atf", "t_passagefloor.atf"},
        {{"passagefloor_geom", &GameMaterialManager::getMat_Common_DifTex_DS_Repeat, "t_passagefloor"},
          {"passagewall_geom", &GameMaterialManager::getMat_Common_DifTex_DS_Repeat, "t_passagewall"},
          {"passageceiling_geom", &GameMaterialManager::getMat_Common_DifTex_DS_Repeat, "t_passageceiling"}},
        wk::BoundingVolume::Kind::Box,
        false,
        {},
        {}};
    return s;
}

}  // namespace

Passage::Passage(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
