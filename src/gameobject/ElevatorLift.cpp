/*
 * Runs a lift between two fixed heights. Releasing a button calls start(), which attaches whoever
 * is in the rider zone to the lift mesh, sets the direction and registers for ticks. Each tick
 * checks for the stop, limits the speed, decides on braking and then moves the lift. At the stop
 * the riders go back to the scene and ticking ends until the next press.
 */
#include "gameobject/ElevatorLift.h"

#include "game/GameEvent.h"
#include "game/GameLevel.h"
#include "materials/GameMaterial.h"
#include "materials/GameMaterialManager.h"
#include "obj/world/button/GameButton.h"
#include "platform/collision/CollisionShape.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Mover.h"
#include "platform/scene/Scene.h"

namespace {
constexpr double kTickMs = 40.0;
// Directions for the mover's offset as an angle about x: -90 points it up and 90 down. Speed
// itself stays positive either way.
constexpr double kUp = -90.0;
constexpr double kDown = 90.0;
}  // namespace

ElevatorLift::ElevatorLift(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : GameObject(std::move(uniqueName), gameLevel, std::move(nickName)),
      upButton_(std::make_unique<GameButton>(uniqueName_ + UP_BUTTON_SUFFIX, gameLevel_)),
      downButton_(std::make_unique<GameButton>(uniqueName_ + DOWN_BUTTON_SUFFIX, gameLevel_)),
      kit_(*this, gameLevel_) {
    kit_.request({"g_elevator.awd", "t_metalplain.atf"});
}

// The listeners capture this, so they are cut first. The buttons must go before the kit: their
// meshes hang on the lift mesh, and plain member order would destroy the kit first, as it is
// declared after them.
ElevatorLift::~ElevatorLift() {
    upConnection_ = {};
    downConnection_ = {};
    upButton_.reset();
    downButton_.reset();
}

void ElevatorLift::actOnBirth() {
    GameObject::actOnBirth();
    // The buttons are born first because hang() needs their meshes. Each result is kept apart, so
    // one failed button does not disable the other.
    const bool upBorn = kit_.bear(*upButton_);
    const bool downBorn = kit_.bear(*downButton_);
    liftMesh_ = kit_.mesh(kit_.geometry("elevatorlift_geom"), gameLevel_->gameMaterialManager()->getMat_Common_DifTex(),
                          kit_.settingFor("t_metalplain"), wk::BoundingVolume::Kind::Box, false);
    if (liftMesh_) {
        addToScene(*liftMesh_);
        mover_ = std::make_unique<wk::Mover>(liftMesh_);
    }
    kit_.path(liftMesh_, "elevatorliftpath_geom", true);
    riderZone_ = kit_.capsule(liftMesh_, {0, 0, 0}, {0, 400, 0}, 260, GameCollisionManager::COLLISION_CHANNEL_ATTACH);
    if (upBorn) {
        CatalogueKit::hang(liftMesh_, upButton_->buttonMesh(), {-185, 160, 176}, {-90, -45, 0});
        upConnection_ = upButton_->addEventListener(GameButton::TRIGGER_END, [this](const GameEvent& e) { onTriggerEndUpBtn(e); });
    }
    if (downBorn) {
        CatalogueKit::hang(liftMesh_, downButton_->buttonMesh(), {-185, 140, 176}, {-90, -45, 0});
        downConnection_ =
            downButton_->addEventListener(GameButton::TRIGGER_END, [this](const GameEvent& e) { onTriggerEndDownBtn(e); });
    }
    kit_.reportMissing();
}

void ElevatorLift::onTriggerEndUpBtn(const GameEvent&) { start(true); }

void ElevatorLift::onTriggerEndDownBtn(const GameEvent&) { start(false); }

void ElevatorLift::start(bool up) {
    if (!mover_) return;
    // Riders are taken in at the press, so someone who enters later is not carried unless a button
    // is released again.
    checkChildIn();
    bUp_ = up;
    // A press during a ride turns at once and keeps the speed.
    wk::MoverPlan& p = mover_->plan();
    p.offsetDirectionX = up ? kUp : kDown;
    p.offsetAcceleration = 1.0;
    registerActing();
}

bool ElevatorLift::isButtonMesh(const wk::SceneNode* node) const {
    return node == upButton_->buttonMesh() || node == downButton_->buttonMesh();
}

// Needs no check of the lift mesh, since the zone exists only when that mesh does.
void ElevatorLift::checkChildIn() {
    found_.clear();
    if (!riderZone_) return;
    gameLevel_->gameCollisionManager()->checkCollision(*riderZone_, GameCollisionManager::COLLISION_CHANNEL_ATTACH,
                                                       &found_);
    for (wk::CollisionShape* s : found_) {
        wk::Entity* rider = s->entity();
        // Skips the lift itself and riders already attached, as a press during a ride runs this
        // again. Passing true keeps a rider's place in the world.
        if (rider && rider->parent() != liftMesh_ && rider != liftMesh_) liftMesh_->attach(*rider, true);
    }
}

void ElevatorLift::checkChildOut() {
    // Counts down because attaching a child to the scene removes it from this list: taking out
    // index 2 leaves 0 and 1 where they were. Every child that is not a button mesh is let out.
    for (std::size_t i = liftMesh_->childCount(); i-- > 0;) {
        wk::SceneNode* child = liftMesh_->child(i);
        if (!isButtonMesh(child)) gameLevel_->scene().attach(*child, true);
    }
}

void ElevatorLift::actOnTimeTick() {
    if (!mover_) {
        unRegisterActing();
        return;
    }
    wk::MoverPlan& p = mover_->plan();
    // Braking drives the speed down through zero, so a negative value means the ride is over. The
    // lift is then set exactly on its stop, making up for any small shortfall; passing the stop
    // height ends the ride as well.
    bool stopped = p.offsetVelocity < 0.0;
    const double y = liftMesh_->position().y;
    if (bUp_) {
        if (stopped) {
            liftMesh_->setY(TOP_Y);
        } else if (y > TOP_Y) {
            liftMesh_->setY(TOP_Y);
            stopped = true;
        }
    } else {
        if (stopped) {
            liftMesh_->setY(BOTTOM_Y);
        } else if (y < BOTTOM_Y) {
            liftMesh_->setY(BOTTOM_Y);
            stopped = true;
        }
    }
    if (stopped) {
        p.offsetAcceleration = 0.0;
        p.offsetVelocity = 0.0;
    }
    // Just after a press the speed is 0 but the acceleration is 1, so both must be zero before the
    // ride counts as ended.
    if (p.offsetAcceleration == 0.0 && p.offsetVelocity == 0.0) {
        checkChildOut();
        unRegisterActing();
        return;
    }
    if (p.offsetVelocity >= CRUISE_SPEED) {
        p.offsetVelocity = CRUISE_SPEED;
        p.offsetAcceleration = 0.0;
    }
    const double at = liftMesh_->position().y;
    // Comes after the cruise limit so that braking wins: at speed 4 and height 10000 going up, the
    // limit sets acceleration 0 and this makes it -1. The speed test lets a lift starting inside
    // the braking stretch gain some speed first.
    if (p.offsetVelocity > 0.0 && ((bUp_ && at >= BRAKE_UP_Y) || (!bUp_ && at <= BRAKE_DOWN_Y)))
        p.offsetAcceleration = -1.0;
    mover_->advance(kTickMs);
}
