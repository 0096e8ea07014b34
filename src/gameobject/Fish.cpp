/*
 * Builds an animated fish at birth and plays its swim clip at each time tick. The constructor only
 * requests the model and texture; birth makes the mesh, starts the looping clip on it and
 * registers the fish for ticks. A missing clip or a failed start leaves a fish that stands still,
 * since each later step checks for what it needs.
 */
#include "gameobject/Fish.h"

#include "animators/GameSkeletonAnimator.h"
#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/scene/Mesh.h"

namespace {
constexpr double kSwimSpeed = 0.125;
constexpr double kTickMs = 40.0;
}  // namespace

Fish::Fish(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_fish.awd", "t_fish.atf"});
}

Fish::~Fish() = default;

void Fish::actOnBirth() {
    GameObject::actOnBirth();
    material_ = gameLevel_->gameMaterialManager()->createSimpleGameMaterail(true);
    fishMesh_ = kit_.mesh(kit_.geometry("fish_geom"), material_, kit_.settingFor("t_fish"),
                          wk::BoundingVolume::Kind::Box, false);
    auto swim = PropAnimation::clip(kit_, "anim_fish_swim");
    // The clip may be missing, so it is checked here, and it is still passed on to start(), whose
    // result decides whether there is an animator to slow down.
    if (swim) swim->looping = true;
    if (animation_.start(kit_, fishMesh_, "skel_fish", 3, swim))
        animation_.animator()->activeState()->setSpeed(kSwimSpeed);
    if (fishMesh_) addToScene(*fishMesh_);
    registerActing();
    fishCollision = kit_.capsule(fishMesh_, {-18, 8, 0}, {18, 8, 0}, 3, GameCollisionManager::COLLISION_CHANNEL_TOUCH);
    kit_.reportMissing();
}

void Fish::actOnTimeTick() {
    // Each tick passes a fixed 40 ms, whatever time has really gone by, so the swim keeps pace
    // with ticks and not with the clock.
    if (animation_.animator()) animation_.animator()->deltaUpdate(kTickMs);
}
