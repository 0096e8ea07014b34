/*
 * Describes the apple as data for StaticProp: a single spec, built on first use and shared by all
 * apples, ties the geometry to its texture and material getter.
 */
#include "gameobject/Apple.h"

#include "materials/GameMaterialManager.h"

namespace {

const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_apple.awd", "t_apple.atf"},
        {{"apple_geom", &GameMaterialManager::getMat_Common_DifTex, "t_apple"}},
        wk::BoundingVolume::Kind::Box,
        false,
        {},
        {}};
    return s;
}

}  // namespace

Apple::Apple(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
