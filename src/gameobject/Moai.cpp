/*
 * Describes a prop purely as data, one mesh and one blocking capsule, and leaves the building to
 * StaticProp.
 */
#include "gameobject/Moai.h"

#include "collision/GameCollisionManager.h"
#include "materials/GameMaterialManager.h"

namespace {

// The static is built on the first call and then shared, so the reference given to StaticProp
// stays valid.
const StaticProp::Spec& spec() {
    static const StaticProp::Spec s{
        {"g_moai.awd", "t_rock4.atf"},
        {{"moai_geom", &GameMaterialManager::getMat_Common_DifTex_Repeat, "t_rock4"}},
        wk::BoundingVolume::Kind::Box,
        false,
        {{true, glm::dvec3(0, 87.5, 0), glm::dvec3(0, 418.5, 0), 175, GameCollisionManager::COLLISION_CHANNEL_BLOCK}},
        {}};
    return s;
}

}  // namespace

Moai::Moai(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : StaticProp(std::move(uniqueName), gameLevel, std::move(nickName), spec()) {}
