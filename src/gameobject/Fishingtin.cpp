/*
 * Describes the tin in a constant table for StaticProp: one textured part and one touch shape
 * centred 50 units below the origin. fishingtinCollision() casts the first shape to a sphere, so
 * that entry must stay first and stay a sphere.
 */
#include "gameobject/Fishingtin.h"

#include "collision/GameCollisionManager.h"
#include "materials/GameMaterialManager.h"

namespace {

const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_fishingtin.awd", "t_fishingtin.atf"},
        {{"fishingtin_geom", &GameMaterialManager::getMat_Common_DifTex, "t_fishingtin"}},
        wk::BoundingVolume::Kind::Sphere,
        false,
        {{false, glm::dvec3(0, -50, 0), glm::dvec3(0, 0, 0), 5, GameCollisionManager::COLLISION_CHANNEL_TOUCH}},
        {}};
    return s;
}

}  // namespace

Fishingtin::Fishingtin(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
