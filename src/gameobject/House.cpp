/*
 * Describes the house in a constant table for StaticProp: four parts, one path geometry and no
 * touch shapes.
 */
#include "gameobject/House.h"

#include "materials/GameMaterialManager.h"

namespace {

const StaticProp::Spec& spec() {
    // Each part names a different material getter, so the rows are not interchangeable: only the
    // bush wall uses the DS variant and only the passage the alpha one.
    static const StaticProp::Spec s{
        {"g_house.awd", "t_house.atf", "t_bush.atf", "t_concretemossy.atf", "t_groundflowers5.atf"},
        {{"house_geom", &GameMaterialManager::getMat_Common_DifTex, "t_house"},
          {"housebushwall_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat_DS, "t_bush"},
          {"housewaterwall_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_concretemossy"},
          {"housepassage_geom", &GameMaterialManager::getMat_Common_DifTexAlpha_Repeat, "t_groundflowers5"}},
        wk::BoundingVolume::Kind::Sphere,
        false,
        {},
        {{"housepath0_geom", false, true}}};
    return s;
}

}  // namespace

House::House(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
