/*
 * Configures a StaticProp as the pickup; the first instance builds the function-local spec and
 * later ones reuse it, with pickuppath0_geom listed apart from pickup_geom.
 */
#include "gameobject/Pickup.h"

#include "materials/GameMaterialManager.h"

namespace {

const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_pickup.awd", "t_pickup.atf"},
        {{"pickup_geom", &GameMaterialManager::getMat_Common_DifTex, "t_pickup"}},
        wk::BoundingVolume::Kind::Box,
        false,
        {},
        {{"pickuppath0_geom", false, true}}};
    return s;
}

}  // namespace

Pickup::Pickup(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
