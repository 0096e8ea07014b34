/*
 * Supplies the bridge's table row, with one path element and no collision shapes; StaticProp
 * builds from it at birth.
 */
#include "gameobject/StoneBridge.h"

#include "materials/GameMaterialManager.h"

namespace {

// Must stay static: the base class refers to this row throughout its life.
const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_stonebridge.awd", "t_rock3.atf"},
        {{"stonebridge_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_rock3"}},
        wk::BoundingVolume::Kind::Box,
        false,
        {},
        {{"stonebridgepath0_geom", true, true}}};
    return s;
}

}  // namespace

StoneBridge::StoneBridge(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
