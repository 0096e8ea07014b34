/*
 * Moves a camera in two ways that share one pair of speeds. Held keys fill the mover's plan and
 * advance it by the elapsed time. A drag is measured from the last accepted point, sorted into a
 * sector, and turned into an orbit around a pivot or a step toward or away from it; the camera is
 * then aimed at that pivot. Calls with a poke count of one or less set the starting point, so they
 * have to come before the drag.
 */
#include "obj/player/spirit/CameraMovementController.h"

#include "game/GameInfoManager.h"
#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "platform/scene/SceneMath.h"
#include "platform/text/Format.h"
#include "utils/QORUtils.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

bool anyNaN(const glm::dvec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

glm::dvec3 rotatedAbout(const glm::dvec3& v, const glm::dvec3& axis, double degrees) {
    // The fourth component is 0, so the vector is turned without any translation.
    return glm::dvec3(glm::rotate(glm::dmat4(1.0), glm::radians(degrees), axis) * glm::dvec4(v, 0.0));
}

// Tells whether scaling p to q kept it on the same side of the origin. Components of p that are
// zero are skipped, as they have no side to lose.
bool sameSigns(const glm::dvec3& p, const glm::dvec3& q) {
    for (int i = 0; i < 3; ++i)
        if (p[i] != 0.0 && !(p[i] * q[i] > 0.0)) return false;
    return true;
}

}  // namespace

CameraMovementController::CameraMovementController(wk::SceneNode* camera, GameLevel* gameLevel)
    : wk::Mover(camera), gameLevel_(gameLevel) {}

// Movement changes by a sixteenth and rotation by a thirty-second. A step up and a step down leave
// slightly less than before: 1.0 becomes 1.0625, then 0.99609375.
void CameraMovementController::doIncreaseSpeed() {
    moveCameraSpeed_ *= 1.0625;
    rotateCameraSpeed_ *= 1.03125;
    showSpeeds();
}

void CameraMovementController::doDecreaseSpeed() {
    moveCameraSpeed_ *= 0.9375;
    rotateCameraSpeed_ *= 0.96875;
    showSpeeds();
}

void CameraMovementController::showSpeeds() {
    if (!gameLevel_ || !gameLevel_->game() || !gameLevel_->game()->gameInfoManager()) return;
    gameLevel_->game()->gameInfoManager()->setRenderDialog("Camera Move Speed to " + wk::Format::fixed2(moveCameraSpeed_) +
                                                           "\nRotate Speed to " + wk::Format::fixed2(rotateCameraSpeed_));
}

void CameraMovementController::moveForOPT(bool bWDown, bool bSDown, bool bADown, bool bDDown, bool bIDown,
                                          bool bKDown, bool bJDown, bool bLDown, double deltaTime) {
    wk::SceneNode* camera = node();
    if (!camera) return;
    normaliseRoll();
    wk::MoverPlan& p = plan();
    // Each held key overwrites the one before: D wins over S, S over A, A over W.
    if (bWDown) p.offsetDirectionX = 0, p.offsetDirectionY = 0;
    if (bADown) p.offsetDirectionX = 0, p.offsetDirectionY = -90;
    if (bSDown) p.offsetDirectionX = 180, p.offsetDirectionY = 0;
    if (bDDown) p.offsetDirectionX = 0, p.offsetDirectionY = 90;
    p.offsetAcceleration = 0;
    p.spinAcceleration = glm::dvec3(0.0);
    p.offsetVelocity = (bWDown || bADown || bSDown || bDDown) ? moveCameraSpeed_ : 0.0;
    p.spinVelocity.x = bKDown ? rotateCameraSpeed_ : (bIDown ? -rotateCameraSpeed_ : 0.0);
    p.spinVelocity.y = bLDown ? rotateCameraSpeed_ : (bJDown ? -rotateCameraSpeed_ : 0.0);
    p.spinVelocity.z = 0;
    // The return comes after the plan is written, so releasing the last key leaves zero velocities
    // in it and not those of the previous call.
    if (!(bWDown || bSDown || bADown || bDDown || bIDown || bKDown || bJDown || bLDown)) return;
    advance(deltaTime);
    normaliseRoll();
}

CameraMovementController::DragSector CameraMovementController::dragSector(double dx, double dy) {
    if (dx == 0.0) {
        if (dy > 0.0) return DragSector::Over;
        if (dy < 0.0) return DragSector::Under;
        return DragSector::None;
    }
    // The slope is the same for opposite drags, so the sign of dx tells them apart: (10, 10) and
    // (-10, -10) both give -1, yet land in opposite sectors. A slope exactly on a bound matches no
    // range and gives None.
    const double s = -dy / dx;
    if (-SLOPE_FLAT < s && s < SLOPE_FLAT) return dx < 0 ? DragSector::Left : DragSector::Right;
    if (SLOPE_FLAT < s && s < SLOPE_STEEP) return dx > 0 ? DragSector::Closer : DragSector::Farther;
    if (-SLOPE_STEEP < s && s < -SLOPE_FLAT) return dx > 0 ? DragSector::Farther : DragSector::Closer;
    if (s > SLOPE_STEEP) return dx > 0 ? DragSector::Under : DragSector::Over;
    if (s < -SLOPE_STEEP) return dx > 0 ? DragSector::Over : DragSector::Under;
    return DragSector::None;
}

void CameraMovementController::moveForMove(const glm::dvec3& lookAtPosition, double gameMoveX, double gameMoveY,
                                           int gamePokeCount) {
    wk::SceneNode* camera = node();
    if (!camera) return;
    // Without a second poke the point is only remembered, so a drag that starts later is measured
    // from here and doesn't jump.
    if (gamePokeCount <= 1) {
        lastGameMoveX_ = gameMoveX;
        lastGameMoveY_ = gameMoveY;
        return;
    }
    const double dx = gameMoveX - lastGameMoveX_;
    const double dy = gameMoveY - lastGameMoveY_;
    // The distance is counted in eighths of a button. With a button size of 80, a drag of 10 gives
    // 1 and is still held back, while 20 gives 2 and moves the camera.
    const double d = std::sqrt(dx * dx + dy * dy) * 8.0 / QORUtils::getBtnSize();
    if (!(d > 1.0)) return;  // small moves add up
    lastGameMoveX_ = gameMoveX;
    lastGameMoveY_ = gameMoveY;

    const DragSector sector = dragSector(dx, dy);
    if (sector == DragSector::None) return;

    normaliseRoll();
    const glm::dvec3 cameraPosition = camera->scenePosition();
    glm::dvec3 pivot = lookAtPosition;
    // A pivot that is NaN, or within one unit of the camera on all three axes, gives no usable
    // direction or radius. A point on the camera's own +z axis replaces it, 20 units away at a
    // move speed of 0.5.
    if (anyNaN(pivot) || (std::abs(cameraPosition.x - pivot.x) < 1.0 && std::abs(cameraPosition.y - pivot.y) < 1.0 &&
                          std::abs(cameraPosition.z - pivot.z) < 1.0)) {
        pivot = glm::dvec3(camera->sceneTransform() * glm::dvec4(0.0, 0.0, 40.0 * moveCameraSpeed_, 1.0));
    }

    // The frame at the pivot, its +z horizontally toward the camera.
    const double frameYaw = glm::degrees(std::atan2(cameraPosition.x - pivot.x, cameraPosition.z - pivot.z));
    assistantO3D_.setPosition(pivot);
    assistantO3D_.setRotation({0.0, frameYaw, 0.0});
    const glm::dvec3 p = glm::dvec3(assistantO3D_.inverseSceneTransform() * glm::dvec4(cameraPosition, 1.0));
    const double theta = rotateCameraSpeed_ * d * 0.05;
    const glm::dvec3 up(0.0, 1.0, 0.0);

    // A step rejected below leaves the position as it was, but the camera is still turned to face
    // the pivot.
    glm::dvec3 moved = p;
    switch (sector) {
        case DragSector::Left: moved = rotatedAbout(p, up, -theta); break;
        case DragSector::Right: moved = rotatedAbout(p, up, theta); break;
        case DragSector::Over:
        case DragSector::Under: {
            const glm::dvec3 u(0.0, sector == DragSector::Over ? glm::length(p) : -glm::length(p), 0.0);
            glm::dvec3 axis = glm::cross(p, u);
            // Straight above or below the pivot the cross product is zero and can't be normalised,
            // so the x axis stands in.
            axis = glm::length(axis) == 0.0 ? glm::dvec3(1.0, 0.0, 0.0) : glm::normalize(axis);
            const glm::dvec3 q = rotatedAbout(p, axis, theta);
            // The step counts only if it ends nearer the pole. At 3 degrees from it, a turn of 2
            // is taken, but a turn of 7 would end 4 degrees beyond and is dropped.
            if (glm::dot(q, u) > glm::dot(p, u)) moved = q;
            break;
        }
        case DragSector::Closer:
        case DragSector::Farther: {
            const double step = moveCameraSpeed_ * d;
            // At distance 10, a step of 2 gives a factor of 0.8. A step of 12 gives -0.2, which
            // would throw the camera through the pivot; sameSigns rejects that.
            const double f = sector == DragSector::Closer ? 1.0 - step / glm::length(p) : 1.0 + step / glm::length(p);
            if (!std::isnan(f) && sameSigns(p, p * f)) moved = p * f;
            break;
        }
        case DragSector::None: break;
    }

    // Face the pivot from wherever the camera now is, then go back to the camera's own frame.
    const double pitch = glm::degrees(std::atan(moved.y / std::sqrt(moved.x * moved.x + moved.z * moved.z)));
    const double yaw = glm::degrees(std::atan2(-moved.x, -moved.z));
    const glm::dvec3 scenePosition = glm::dvec3(assistantO3D_.sceneTransform() * glm::dvec4(moved, 1.0));
    const glm::dvec3 sceneAngles(pitch, wk::SceneMath::wrapDegrees(frameYaw + yaw), 0.0);
    // The position and angles are in scene space, which equals the camera's own frame only when it
    // has no parent. Otherwise the inverse of the parent frame converts them, and the scale that
    // comes out is not applied.
    if (!camera->parent()) {
        camera->setPosition(scenePosition);
        camera->setRotation(sceneAngles);
        return;
    }
    const glm::dmat4 scene = wk::SceneMath::compose(scenePosition, sceneAngles, glm::dvec3(1.0));
    glm::dvec3 position, angles, scale;
    wk::SceneMath::decompose(glm::inverse(camera->parentFrame()) * scene, position, angles, scale);
    camera->setPosition(position);
    camera->setRotation(wk::SceneMath::leastRoll(angles));
}
