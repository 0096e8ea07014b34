#pragma once

#include "platform/scene/Mover.h"

class IScriptPlayer;

// Moves a script player's entity by one 40 ms step per call: by the eight movement keys, by
// coasting, or by a plan the caller prepared. On the ground every step that moves the entity is
// followed by ground snapping: the entity is set on the ground height, or the move is undone.
class ScriptPlayerMovementController : public wk::Mover {
public:
    static constexpr int MODE_GROUND = 0;
    static constexpr int MODE_FLY = 1;
    // Of the maximum velocity and the acceleration, for moves to the left, back and right.
    static constexpr double DIRECTION_MOVE_RATE = 0.8;
    static constexpr int STEP_MILLISECONDS = 40;
    // A blocked plan step turns 5 degrees and tries again, up to 72 checks: a full circle.
    static constexpr int PLAN_CHECKS = 72;
    static constexpr double PLAN_RETRY_TURN = 5.0;

    explicit ScriptPlayerMovementController(IScriptPlayer* scriptPlayer);

    // One key step; held states in this order.
    void moveByOpt(bool bWDown, bool bSDown, bool bADown, bool bDDown, bool bIDown, bool bKDown, bool bJDown,
                   bool bLDown);
    // One coasting step: braking and damping.
    void moveByInertial();
    // One step of the plan as the caller left it.
    void moveByPlan();

    IScriptPlayer* scriptPlayer() const { return scriptPlayer_; }

    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }
    double moveAcceleration() const { return moveAcceleration_; }
    void setMoveAcceleration(double v) { moveAcceleration_ = v; }
    double rotateAcceleration() const { return rotateAcceleration_; }
    void setRotateAcceleration(double v) { rotateAcceleration_ = v; }
    double maxUp() const { return maxUp_; }
    void setMaxUp(double v) { maxUp_ = v; }
    double maxDown() const { return maxDown_; }
    void setMaxDown(double v) { maxDown_ = v; }
    double maxMoveVelocity() const { return maxMoveVelocity_; }
    // Also the plan's maximum offset velocity.
    void setMaxMoveVelocity(double v);
    double maxRotateVelocity() const { return maxRotateVelocity_; }
    // Also the plan's spin limits, plus and minus the value.
    void setMaxRotateVelocity(double v);

protected:
    // The height the player may stand at from (x, y, z) in scene space within maxUp above and
    // maxDown below, NaN for no place. The level's path manager answers it.
    virtual double checkForTargetY(double x, double z, double y);

private:
    void brake();
    void damp(int axis);
    // Snaps after a step; a plan step turns and retries where there is no ground.
    void snapToGround(bool bRetryPlan);
    // Whether the position before this step already stood on a blocking surface.
    bool bBlockedAtSavedPosition();

    IScriptPlayer* scriptPlayer_;
    int mode_ = MODE_GROUND;
    double moveAcceleration_ = 10.0;
    double rotateAcceleration_ = 1800.0;
    double maxUp_ = 128.0;
    double maxDown_ = 128.0;
    double maxMoveVelocity_ = 2.5;
    double maxRotateVelocity_ = 180.0;
};
