/*
 * Builds the time clock at birth as one skinned mesh, its animation put together from separate
 * clips by joint. Joints 0 and 1 take the rest clip, while joints 2, 3 and 4 each take a turning
 * clip for one hand. Nothing here registers for ticks.
 */
#include "gameobject/Attendancemachine.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/scene/Mesh.h"

#include <numbers>

namespace {
// The half turn in the middle is needed: 0 and a full turn are the same pose, so blending straight
// between them would show no motion.
constexpr double kTurn[3] = {0.0, std::numbers::pi, 2.0 * std::numbers::pi};
}

Attendancemachine::Attendancemachine(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_attendancemachine.awd", "t_attendancemachine.atf"});
}

Attendancemachine::~Attendancemachine() = default;

void Attendancemachine::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* material = gameLevel_->gameMaterialManager()->createSimpleGameMaterail(true);
    mesh_ = kit_.mesh(kit_.geometry("attendancemachine_geom"), material, kit_.settingFor("t_attendancemachine"),
                      wk::BoundingVolume::Kind::Box, false);
    if (mesh_) {
        using PA = PropAnimation;
        // The halves of each turn add up to 720000, 60000 and 1000. One hour-hand turn thus takes
        // 12 minute-hand turns, and one of those takes 60 second-hand turns, as on a real clock.
        animation_.startFiltered(kit_, mesh_, "skel_attendancemachine", "anim_attendancemachine_run",
                                 {{PA::restClip("anim_attendancemachine_base", 2), {0, 1}},
                                  {PA::turnClip("anim_attendancemachine_hour", 2, 18, kTurn, {360000, 360000, 0}), {2}},
                                  {PA::turnClip("anim_attendancemachine_minute", 3, 18, kTurn, {30000, 30000, 0}), {3}},
                                  {PA::turnClip("anim_attendancemachine_second", 4, 18, kTurn, {500, 500, 0}), {4}}});
        addToScene(*mesh_);
    }
    collision_ = kit_.sphere(mesh_, {0, 5, 0}, 4, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
    kit_.reportMissing();
}
