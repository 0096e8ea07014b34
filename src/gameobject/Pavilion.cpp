/*
 * Supplies the data that turns a StaticProp into a pavilion: one spec, built at the first
 * construction and passed to the base by each instance, with no behaviour of its own.
 */
#include "gameobject/Pavilion.h"

#include "materials/GameMaterialManager.h"

namespace {

const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_pavilion.awd", "t_pavilion.atf"},
        {{"pavilion_geom", &GameMaterialManager::getMat_Common_DifTex, "t_pavilion"}},
        wk::BoundingVolume::Kind::Box,
        true,
        {},
        {{"pavilionpath0_geom", true, true}}};
    return s;
}

}  // namespace

Pavilion::Pavilion(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
