/*
 * Swings the arms by running one clip forwards or backwards, with the animator's absolute time as
 * their position: AWAY_TIME is away from the rocket, 0 the other end. startMove() registers the
 * tick, and armState_ picks the direction. At the end of a swing the tick unregisters and flips
 * armState_, so the next call goes the other way.
 */
#include "gameobject/TowerArms.h"

#include "animators/GameSkeletonAnimator.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/path/PathSurface.h"
#include "platform/scene/Mesh.h"

namespace {
constexpr double kTickMs = 40.0;
}

TowerArms::TowerArms(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)), kit_(*this, gameLevel_) {
    kit_.request({"g_towerarms.awd", "t_metalfloors.atf"});
}

TowerArms::~TowerArms() = default;

void TowerArms::actOnBirth() {
    GameObject::actOnBirth();
    GameMaterial* material = gameLevel_->gameMaterialManager()->createSimpleGameMaterail(true, false, true);
    armsMesh_ = kit_.mesh(kit_.geometry("towerarms_geom"), material, kit_.settingFor("t_metalfloors"),
                          wk::BoundingVolume::Kind::Sphere, false);
    if (armsMesh_) addToScene(*armsMesh_);
    auto away = PropAnimation::clip(kit_, "anim_towerarms_away");
    // The clip has to rest at its ends rather than wrap round, since the tick looks for those two
    // times.
    if (away) away->looping = false;
    if (animation_.start(kit_, armsMesh_, "skel_towerarms", 1, away)) {
        animation_.animator()->activeState()->setSpeed(CLIP_SPEED);
        // Born standing away from the rocket.
        animation_.animator()->deltaUpdate(AWAY_TIME);
    }
    walkway_ = kit_.path(armsMesh_, "towerarmspath_geom", true);
    if (walkway_) walkway_->attachTo(*armsMesh_, WALKWAY_JOINT);
    kit_.reportMissing();
}

void TowerArms::startMove() {
    const GameSkeletonAnimator* a = animation_.animator();
    if (!a) return;
    // Accepted only at either end, so a call in mid-swing changes nothing.
    if (a->absoluteTime() == 0.0 || a->absoluteTime() == AWAY_TIME) registerActing();
}

void TowerArms::actOnTimeTick() {
    GameSkeletonAnimator* a = animation_.animator();
    if (!a) {
        unRegisterActing();
        return;
    }
    if (armState_ == 0) {
        // An exact comparison: kTickMs and AWAY_TIME belong together, as the time must land on
        // this very value for the swing to end.
        if (a->absoluteTime() == AWAY_TIME) {
            unRegisterActing();
            armState_ = 1;
        } else {
            a->deltaUpdate(kTickMs);
        }
    } else {
        if (a->absoluteTime() == 0.0) {
            unRegisterActing();
            armState_ = 0;
        } else {
            a->deltaUpdate(-kTickMs);
        }
    }
}
