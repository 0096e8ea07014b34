/*
 * Describes the home interior in a constant table for StaticProp, with eight geometries that each
 * have their own texture and no touch shapes.
 */
#include "gameobject/Home.h"

#include "materials/GameMaterialManager.h"

namespace {

const StaticProp::Spec& spec() {
    // Each texture id in the parts table has its ".atf" file in the first list, so a new part with
    // a new texture needs an entry in both. The bed, sofa and running machine use the material
    // that does not repeat; the other parts use the repeating one.
    static const StaticProp::Spec s{
        {"g_home.awd", "t_homesofa.atf", "t_homebed.atf", "t_steel.atf", "t_wallpaperforties.atf", "t_marblefloor.atf", "t_glassred.atf", "t_homeceiling.atf", "t_runmachine.atf"},
        {{"homefloor_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_marblefloor"},
          {"homewall_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_wallpaperforties"},
          {"homeceiling_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_homeceiling"},
          {"homebed_geom", &GameMaterialManager::getMat_Common_DifTex, "t_homebed"},
          {"homefurniture_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_steel"},
          {"homesofa_geom", &GameMaterialManager::getMat_Common_DifTex, "t_homesofa"},
          {"homerunmachine_geom", &GameMaterialManager::getMat_Common_DifTex, "t_runmachine"},
          {"homewine_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_glassred"}},
        wk::BoundingVolume::Kind::Box,
        true,
        {},
        {{"homepath0_geom", true, true}, {"homepath1_geom", false, true}}};
    return s;
}

}  // namespace

Home::Home(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
