/*
 * Builds the dome with a skeleton animation for its door and two blocking spheres. The animator is
 * advanced only from actOnTimeTick, so the door stands still until open() registers for ticks, and
 * the ticks end when the clip has run through.
 */
#include "gameobject/Observatory.h"

#include "animators/GameSkeletonAnimator.h"
#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/scene/Mesh.h"

namespace {
constexpr double kDoorSpeed = 0.0125;
constexpr double kTickMs = 40.0;
}  // namespace

Observatory::Observatory(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_observatory.awd", "t_observatory.atf"});
}

Observatory::~Observatory() = default;

void Observatory::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* material = gameLevel_->gameMaterialManager()->createSimpleGameMaterail(true);
    observatoryMesh_ = kit_.mesh(kit_.geometry("observatory_geom"), material, kit_.settingFor("t_observatory"),
                                 wk::BoundingVolume::Kind::Box, false);
    if (observatoryMesh_) addToScene(*observatoryMesh_);
    auto door = PropAnimation::clip(kit_, "anim_observatory_opendoor");
    // The clip must not loop, or the door would start over instead of staying open.
    if (door) door->looping = false;
    if (animation_.start(kit_, observatoryMesh_, "skel_observatory", 1, door))
        animation_.animator()->activeState()->setSpeed(kDoorSpeed);
    constexpr std::uint32_t block = GameCollisionManager::COLLISION_CHANNEL_BLOCK;
    kit_.sphere(observatoryMesh_, {0, 150, 0}, 550, block);
    power_ = kit_.sphere(observatoryMesh_, {-1500, 275, 0}, 400, block);
    kit_.reportMissing();
}

void Observatory::open() {
    bOpened = true;
    registerActing();
}

void Observatory::actOnTimeTick() {
    wk::AnimationState* door = animation_.animator() ? animation_.animator()->activeState() : nullptr;
    if (!door) {
        unRegisterActing();
        return;
    }
    const int t = static_cast<int>(door->time());
    // The slowed clip takes its duration divided by its speed: a duration of 1000 at 0.0125 gives
    // 80000, or 2000 ticks of 40. A call to open() after that only registers until the next tick,
    // which ends here.
    const int total = static_cast<int>(door->totalDuration() / door->speed());
    if (t >= total) {
        unRegisterActing();
        return;
    }
    animation_.animator()->deltaUpdate(kTickMs);
}
