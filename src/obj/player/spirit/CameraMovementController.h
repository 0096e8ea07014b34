#pragma once

#include "platform/scene/Mover.h"
#include "platform/scene/SceneNode.h"

#include <glm/glm.hpp>

#include <limits>

class GameLevel;

namespace wk {
class Camera;
}

// Moves the level's camera: held keys fly and turn it, pointer drags orbit it around a pivot or
// move it toward or away from the pivot. Velocities are set directly, never accelerated.
class CameraMovementController : public wk::Mover {
public:
    // The slopes that bound the drag sectors: the tangents of 20 and 70 degrees.
    static constexpr double SLOPE_FLAT = 0.36397023;
    static constexpr double SLOPE_STEEP = 2.74747742;

    enum class DragSector { None, Left, Right, Over, Under, Closer, Farther };

    // The level's info overlay shows the speed changes.
    CameraMovementController(wk::SceneNode* camera, GameLevel* gameLevel);

    double moveCameraSpeed() const { return moveCameraSpeed_; }
    void setMoveCameraSpeed(double v) { moveCameraSpeed_ = v; }
    double rotateCameraSpeed() const { return rotateCameraSpeed_; }
    void setRotateCameraSpeed(double v) { rotateCameraSpeed_ = v; }

    void doIncreaseSpeed();
    void doDecreaseSpeed();

    // Eight held states in this order and the step length in milliseconds.
    void moveForOPT(bool bWDown, bool bSDown, bool bADown, bool bDDown, bool bIDown, bool bKDown, bool bJDown,
                    bool bLDown, double deltaTime);
    // A drag point (stage pixels) around a pivot in scene space (any NaN coordinate: none);
    // gamePokeCount counts the pointer points since the press (1 for the first).
    void moveForMove(const glm::dvec3& lookAtPosition, double gameMoveX, double gameMoveY, int gamePokeCount);

    // The sector of a drag of (dx, dy) stage pixels, y growing downward.
    static DragSector dragSector(double dx, double dy);

    double lastGameMoveX() const { return lastGameMoveX_; }
    double lastGameMoveY() const { return lastGameMoveY_; }

private:
    void showSpeeds();

    GameLevel* gameLevel_;
    double moveCameraSpeed_ = 10.0;
    double rotateCameraSpeed_ = 90.0;
    double lastGameMoveX_ = std::numeric_limits<double>::quiet_NaN();
    double lastGameMoveY_ = std::numeric_limits<double>::quiet_NaN();
    // The frame at the pivot a drag step works in: +z points horizontally toward the camera.
    wk::SceneNode assistantO3D_;
};
