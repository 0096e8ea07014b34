/*
 * Moves a script player one fixed step at a time, by held keys, by coasting to a stop, or by a
 * plan set beforehand. Each way levels the roll, saves the position, advances the mover and then
 * checks the ground, and that order matters because a refused step goes back to the saved
 * position. Keys and damping act by writing velocities, limits and accelerations into the shared
 * plan that advance uses.
 */
#include "obj/player/script/ScriptPlayerMovementController.h"

#include "collision/GameCollisionManager.h"
#include "game/GameLevel.h"
#include "obj/player/script/IScriptPlayer.h"
#include "path/GamePathManager.h"
#include "platform/scene/Entity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double kStepSeconds = 0.04;
}

ScriptPlayerMovementController::ScriptPlayerMovementController(IScriptPlayer* scriptPlayer)
    : wk::Mover(scriptPlayer ? scriptPlayer->playerEntity() : nullptr), scriptPlayer_(scriptPlayer) {
    // Copies the member defaults into the plan, so both agree before the first step.
    setMaxMoveVelocity(maxMoveVelocity_);
    setMaxRotateVelocity(maxRotateVelocity_);
}

// The value is kept outside the plan as well, because moveByOpt puts scaled limits into the plan
// and needs the full one to start from.
void ScriptPlayerMovementController::setMaxMoveVelocity(double v) {
    maxMoveVelocity_ = v;
    plan().maxOffsetVelocity = v;
}

void ScriptPlayerMovementController::setMaxRotateVelocity(double v) {
    maxRotateVelocity_ = v;
    plan().spinLimit[0] = v;
    plan().spinLimit[1] = v;
}

void ScriptPlayerMovementController::brake() {
    wk::MoverPlan& p = plan();
    // Slows down while there is speed left; at zero or below both values are cleared, so the
    // braking acceleration cannot drive the body backwards.
    if (p.offsetVelocity > 0.0) {
        p.offsetAcceleration = -moveAcceleration_;
    } else {
        p.offsetVelocity = 0.0;
        p.offsetAcceleration = 0.0;
    }
}

void ScriptPlayerMovementController::damp(int axis) {
    wk::MoverPlan& p = plan();
    const double w = p.spinVelocity[axis];
    const double t = rotateAcceleration_ * kStepSeconds;
    // Full acceleration is used until one step could overshoot, then exactly what is left. With
    // acceleration 100, t is 4: a spin of 10 falls to 6 and 2, and then -2 / 0.04 = -50 ends it at
    // 0.
    if (w > t) {
        p.spinAcceleration[axis] = -rotateAcceleration_;
    } else if (w < -t) {
        p.spinAcceleration[axis] = rotateAcceleration_;
    } else {
        p.spinAcceleration[axis] = -w / kStepSeconds;
    }
}

void ScriptPlayerMovementController::moveByOpt(bool bWDown, bool bSDown, bool bADown, bool bDDown, bool bIDown,
                                               bool bKDown, bool bJDown, bool bLDown) {
    if (!node()) return;
    normaliseRoll();
    savePosition();
    wk::MoverPlan& p = plan();
    const bool fly = mode_ == MODE_FLY;

    // W wins over A, A over S, S over D.
    const auto offset = [&](double rate, double ax, double ay) {
        // Only the plan's limit is scaled, so maxMoveVelocity_ survives a sideways or backward
        // step and W gets the full speed again.
        p.maxOffsetVelocity = rate * maxMoveVelocity_;
        p.offsetAcceleration = rate * moveAcceleration_;
        p.offsetDirectionX = ax;
        p.offsetDirectionY = ay;
    };
    if (bWDown) {
        offset(1.0, 0, 0);
    } else if (bADown) {
        offset(DIRECTION_MOVE_RATE, 0, -90);
    } else if (bSDown) {
        offset(DIRECTION_MOVE_RATE, 180, 0);
    } else if (bDDown) {
        offset(DIRECTION_MOVE_RATE, 0, 90);
    } else {
        brake();
    }

    // Only the first held turn key acts.
    const auto yaw = [&](double sign) {
        p.spinLimit[1] = maxRotateVelocity_;
        p.spinAcceleration.y = sign * rotateAcceleration_;
    };
    if (bIDown) {
        if (fly) p.spinAcceleration.x = -rotateAcceleration_;
        else setMaxMoveVelocity(maxMoveVelocity_ + 0.1);
    } else if (bKDown) {
        if (fly) p.spinAcceleration.x = rotateAcceleration_;
        else setMaxMoveVelocity(std::max(maxMoveVelocity_ - 0.1, 0.0));
    } else if (bJDown) {
        yaw(-1.0);
    } else if (bLDown) {
        yaw(1.0);
    }

    if (fly) {
        if (!(bIDown || bKDown || bJDown || bLDown)) {
            damp(0);
            damp(1);
        }
    } else if (!(bJDown || bLDown)) {
        damp(1);
    }

    advance(STEP_MILLISECONDS);
    snapToGround(false);
}

// A step with no keys: the offset and the spin run down by the same rules as when keys are
// released.
void ScriptPlayerMovementController::moveByInertial() {
    if (!node()) return;
    normaliseRoll();
    savePosition();
    brake();
    if (mode_ == MODE_FLY) damp(0);
    damp(1);
    advance(STEP_MILLISECONDS);
    snapToGround(false);
}

void ScriptPlayerMovementController::moveByPlan() {
    if (!node()) return;
    normaliseRoll();
    savePosition();
    advance(STEP_MILLISECONDS);
    // The plan is followed as it stands, and only here does a blocked step look for another
    // heading.
    snapToGround(true);
}

void ScriptPlayerMovementController::snapToGround(bool bRetryPlan) {
    wk::SceneNode* entity = node();
    // Flying needs no ground, and a step that only turned the body leaves its position equal to
    // the saved one.
    if (mode_ != MODE_GROUND || entity->position() == savedPosition()) return;
    for (int check = 1;; ++check) {
        const glm::dvec3 at = entity->scenePosition();
        const double height = checkForTargetY(at.x, at.z, at.y);
        if (!std::isnan(height)) {
            // The world difference is added to the local y, which keeps the parent's offset out:
            // with world y 10, ground 12 and local y 3, the new local y is 5.
            entity->setY(entity->position().y + (height - at.y));
            return;
        }
        // A body that already stood where no step is allowed (a character seated inside a
        // desk's footprint) would turn a full turn every tick and never leave: it walks out
        // level, and the ground holds it again once it is out.
        if (check == 1 && bBlockedAtSavedPosition()) return;
        restorePosition();
        plan().offsetAcceleration = 0.0;
        // Keyed and coasting steps give up at the first refusal and stay at the saved position.
        if (!bRetryPlan) break;
        entity->setRotationY(entity->rotation().y + PLAN_RETRY_TURN);
        // The turn comes before this test, so even the last failed check leaves a new heading for
        // the next step.
        if (check == PLAN_CHECKS) break;
        advance(STEP_MILLISECONDS);
    }
    // Reached only when no allowed step was found; a successful one returns earlier and keeps its
    // speed.
    plan().offsetVelocity = 0.0;
}

bool ScriptPlayerMovementController::bBlockedAtSavedPosition() {
    GameLevel* level = scriptPlayer_->gameLevel();
    GamePathManager* paths = level ? level->gamePathManager() : nullptr;
    if (!paths) return false;
    wk::SceneNode* entity = node();
    const glm::dvec3 moved = entity->position();
    // The body is put back for the test because the collision check reads the shape where it
    // currently stands. From here on, a return must first restore the moved position.
    restorePosition();
    const glm::dvec3 at = entity->scenePosition();
    // Only a block counts: where there is no ground at all nothing walks out.
    const GamePathRecord* path = paths->getPath_a(at.x, at.z, at.y, maxUp_, maxDown_);
    bool bBlocked = path && !path->pass;
    const wk::CollisionShape* blockCE = scriptPlayer_->blockCollisionElement();
    if (!bBlocked && blockCE) {
        GameCollisionManager* collision = level->gameCollisionManager();
        bBlocked = collision && collision->checkCollision(*blockCE, GameCollisionManager::COLLISION_CHANNEL_BLOCK);
    }
    entity->setPosition(moved);
    return bBlocked;
}

double ScriptPlayerMovementController::checkForTargetY(double x, double z, double y) {
    GameLevel* level = scriptPlayer_->gameLevel();
    GamePathManager* paths = level ? level->gamePathManager() : nullptr;
    // NaN is also the answer for a refused step, so without a path manager a body in ground mode
    // cannot change its position.
    if (!paths) return std::numeric_limits<double>::quiet_NaN();
    return paths->checkForTargetY(x, z, y, maxUp_, maxDown_, scriptPlayer_->blockCollisionElement());
}
