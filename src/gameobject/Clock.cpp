/*
 * Builds a clock mesh and drives its skeleton with five looping clips, one for the still parts and
 * one for each moving part. Construction requests the files; birth makes the mesh, starts the
 * animation and adds it to the scene.
 */
#include "gameobject/Clock.h"

#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/scene/Mesh.h"

#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
// This is 5 degrees in radians, about 0.087, the swing to either side of rest.
constexpr double kHalfDegrees = 5.0 * kPi / 180.0;
constexpr double kTurn[3] = {0.0, kPi, 2.0 * kPi};
}  // namespace

Clock::Clock(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_clock.awd", "t_clock.atf"});
}

Clock::~Clock() = default;

void Clock::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* material = gameLevel_->gameMaterialManager()->createSimpleGameMaterail(true);
    clockMesh_ = kit_.mesh(kit_.geometry("clock_geom"), material, kit_.settingFor("t_clock"),
                           wk::BoundingVolume::Kind::Box, false);
    if (clockMesh_) {
        using PA = PropAnimation;
        // The joint lists do not overlap, so no two clips drive the same joint. Key durations add
        // up to one loop: the pendulum takes 500 + 500 ms, the second hand 1 s, the minute hand 60
        // s and the hour hand 720 s. That keeps the true ratios of 60 and 12 between the hands
        // while running sixty times faster than real time.
        animation_.startFiltered(
            kit_, clockMesh_, "skel_clock", "anim_clock_run",
            {{PA::restClip("anim_clock_base", 2), {0, 1}},
             {PA::turnClip("anim_clock_swing", 2, 132, {-kHalfDegrees, kHalfDegrees, -kHalfDegrees}, {500, 500, 0}), {2}},
             {PA::turnClip("anim_clock_hour", 3, 153, kTurn, {360000, 360000, 0}), {3}},
             {PA::turnClip("anim_clock_minute", 4, 153, kTurn, {30000, 30000, 0}), {4}},
             {PA::turnClip("anim_clock_second", 5, 153, kTurn, {500, 500, 0}), {5}}});
        addToScene(*clockMesh_);
    }
    kit_.reportMissing();
}
