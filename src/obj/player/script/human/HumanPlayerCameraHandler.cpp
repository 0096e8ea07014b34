/*
 * Places the camera for a human that is watched, controlled or having its face edited, by hanging
 * it on a joint of the body or giving it back to the scene. While the human is under control with
 * the input attached, each tick hangs the camera, handles the view keys and then keeps a head view
 * aligned with the body. A view change first puts the camera back into the current view and moves
 * on only if it was already there. Face editing runs between a start and a finish call that save
 * and restore the camera's local transform. populateFocusPosition reports the point that belongs
 * to the current view.
 */
#include "obj/player/script/human/HumanPlayerCameraHandler.h"

#include "game/GameLevel.h"
#include "game/MainGame.h"
#include "materials/GameMaterialManager.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/HumanPlayerFaceHandler.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "platform/display/Matrix2D.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Scene.h"
#include "platform/stage/Stage.h"
#include "script/GameInputScript.h"
#include "script/GameScriptManager.h"

#include <algorithm>
#include <cmath>

namespace {

using HSC = HumanSkeletonConst;

// The pitch of head views 1 to 3, degrees.
constexpr double kHeadPitch[] = {0.0, 40.0, 0.0, -35.0, 0.0};

// Where the camera stands about the posed joint, in units of r: 45 degrees apart, r above it
// (1.414 on the axes as the views were laid out).
constexpr double kJointOffset[8][3] = {{0, 1, -1.414}, {1, 1, -1}, {1.414, 1, 0}, {1, 1, 1},
                                       {0, 1, 1.414},  {-1, 1, 1}, {-1.414, 1, 0}, {-1, 1, -1}};

// A step compares positions after re-placing the camera the same way; only rounding differs.
constexpr double kSamePlace = 1e-6;

// Only an exact zero is replaced, which keeps the framing finite when an edge of the rectangle
// lies on the stage centre.
double divisor(double d) { return d == 0.0 ? 0.001 : d; }

}  // namespace

wk::Camera& HumanPlayerCameraHandler::camera() const { return humanPlayer_->gameLevel()->camera(); }

bool HumanPlayerCameraHandler::bCameraOnBody() const {
    return humanPlayer_->bodyMesh() && camera().parent() == humanPlayer_->bodyMesh();
}

// Hung with its scene place kept, the camera does not jump when the human takes it over.
void HumanPlayerCameraHandler::initProjectionHumanPlayer() {
    if (!humanPlayer_->bodyMesh()) return;
    humanPlayer_->bodyMesh()->attach(camera(), true, HSC::SKELETONID_REFERENCE);
    camera().setNearPlane(NEAR_PLANE);
}

// The near plane is set again because a head or face view may have changed it.
void HumanPlayerCameraHandler::releaseProjectionHumanPlayer() {
    humanPlayer_->gameLevel()->scene().attach(camera(), true);
    camera().setNearPlane(NEAR_PLANE);
}

void HumanPlayerCameraHandler::notifyCheckFocusUsage() {
    switch (humanPlayer_->focusUsage()) {
        case FocusableGameObject::FOCUSUSAGE_NONE:
        case FocusableGameObject::FOCUSUSAGE_ATTENTION:
            if (bCameraOnBody()) releaseProjectionHumanPlayer();
            break;
        case FocusableGameObject::FOCUSUSAGE_WATCH:
            // A watched human needs the camera at the reference joint, so one left at the head or
            // another joint is hung afresh.
            if (!bCameraOnBody() || camera().parentJoint() != HSC::SKELETONID_REFERENCE) initProjectionHumanPlayer();
            break;
        default:
            break;
    }
}

// The order matters: the camera is hung before the keys are read, and the head block comes last so
// that a head view chosen in this tick gets its rotation at once.
void HumanPlayerCameraHandler::actOnTimeTick() {
    if (humanPlayer_->focusUsage() != FocusableGameObject::FOCUSUSAGE_CONTROL) return;
    if (humanPlayer_->humanPlayerInputHandler()->controlMode() == IHumanPlayerInputHandler::CONTROLMODE_DETACH) {
        if (bCameraOnBody()) releaseProjectionHumanPlayer();
        return;
    }
    // Tests only for the body, not the joint; hanging it at the reference joint each tick would
    // undo a head view.
    if (!bCameraOnBody()) initProjectionHumanPlayer();
    GameScriptManager* script = humanPlayer_->gameLevel()->gameScriptManager();
    const std::string& name = humanPlayer_->uniqueName();
    const bool bBase = humanPlayer_->humanPlayerMotionHandler()->motionMode() == HumanPlayerMotionHandler::MOTIONMODE_BASE;
    if (script->bInputScriptOptTapForNow(name, GameInputScript::KeyIndex_I)) {
        if (bBase) switchViewPointBase();
        else switchViewPointJoint();
    }
    if (script->bInputScriptOptTapForNow(name, GameInputScript::KeyIndex_K)) {
        if (bBase) switchViewPointBase(true);
        else switchViewPointJoint(true);
    }

    wk::Camera& cam = camera();
    HumanBodyMesh& body = *humanPlayer_->bodyMesh();
    if (bCameraOnBody() && cam.parentJoint() == HSC::SKELETONID_HEAD) {
        cam.setNearPlane(NEAR_PLANE_HEAD);
        const glm::dvec3& p = cam.position();
        // An offset below 1 on each axis counts as still sitting at the head, so small shifts are
        // pulled back to zero. An offset such as (0, 0, 1.5) counts as dragged away.
        if (std::abs(p.x) < 1.0 && std::abs(p.y) < 1.0 && std::abs(p.z) < 1.0) {
            // Sit at the head and look along the body's heading at the view's pitch, every tick.
            body.attach(cam, true, -1, wk::ParentMode::Full);
            // The rotation is set while the camera hangs on the body itself, which makes the pitch
            // relative to the body's heading. The move to the head after it keeps that
            // orientation, and being position only it ignores the head's own turning.
            if (viewModeBase_ >= 1 && viewModeBase_ <= 3) cam.setRotation({kHeadPitch[viewModeBase_], 0.0, 0.0});
            body.attach(cam, true, HSC::SKELETONID_HEAD, wk::ParentMode::PositionOnly);
            cam.setPosition(glm::dvec3(0.0));
        } else {
            // Dragged away from the head: it stays where the player put it.
            body.attach(cam, true, HSC::SKELETONID_REFERENCE);
        }
    }
    // Also covers the branch above that has just moved the camera off the head.
    if (!bCameraOnBody() || cam.parentJoint() != HSC::SKELETONID_HEAD) cam.setNearPlane(NEAR_PLANE);
}

// Rotation is not recorded, so a camera that was only turned still counts as being in its view.
void HumanPlayerCameraHandler::remember(Hanging& out) const {
    const wk::Camera& cam = camera();
    out.parent = cam.parent();
    out.joint = cam.parentJoint();
    out.mode = cam.parentMode();
    out.position = cam.position();
}

bool HumanPlayerCameraHandler::bStillAt(const Hanging& before) const {
    const wk::Camera& cam = camera();
    if (cam.parent() != before.parent || cam.parentJoint() != before.joint || cam.parentMode() != before.mode) return false;
    const glm::dvec3 d = cam.position() - before.position;
    // The tolerance grows with the distance: at length 250 it is 0.00025, and below length 1 it
    // stays at 0.000001.
    const double scale = std::max(1.0, glm::length(before.position));
    return std::abs(d.x) <= kSamePlace * scale && std::abs(d.y) <= kSamePlace * scale && std::abs(d.z) <= kSamePlace * scale;
}

// A tap after the camera was moved only restores the current view; a tap in the untouched view
// steps on. Stepping back adds the count less one, which keeps the index from going negative: from
// view 0 it reaches the last view.
void HumanPlayerCameraHandler::switchViewPointBase(bool bReversed) {
    remember(before_);
    viewModeBaseTo(viewModeBase_);
    if (!bStillAt(before_)) return;
    viewModeBaseTo((viewModeBase_ + (bReversed ? BASE_VIEW_COUNT - 1 : 1)) % BASE_VIEW_COUNT);
}

void HumanPlayerCameraHandler::switchViewPointJoint(bool bReversed) {
    remember(before_);
    viewModeJointTo(viewModeJoint_);
    if (!bStillAt(before_)) return;
    viewModeJointTo((viewModeJoint_ + (bReversed ? JOINT_VIEW_COUNT - 1 : 1)) % JOINT_VIEW_COUNT);
}

void HumanPlayerCameraHandler::viewModeBaseTo(int index) {
    // Wraps negative indices as well: -1 leaves a remainder of -1, and adding the count gives the
    // last view.
    viewModeBase_ = ((index % BASE_VIEW_COUNT) + BASE_VIEW_COUNT) % BASE_VIEW_COUNT;
    HumanBodyMesh* body = humanPlayer_->bodyMesh();
    if (!body) return;
    wk::Camera& cam = camera();
    const double h = humanPlayer_->hipLength();
    if (viewModeBase_ == 0 || viewModeBase_ == 4) {
        body->attach(cam, true, HSC::SKELETONID_REFERENCE);
        // With h = 100 view 0 stands at (0, 125, 275) and view 4 at (0, 125, -275), both looking
        // slightly down at (0, 100, 0).
        cam.setPosition({0.0, 1.25 * h, viewModeBase_ == 0 ? 2.75 * h : -2.75 * h});
        scratchPoint_ = glm::dvec3(0.0, h, 0.0);
        cam.lookAt(scratchPoint_);
    } else {
        // No rotation is set here; actOnTimeTick gives the head views their pitch.
        body->attach(cam, false, HSC::SKELETONID_HEAD, wk::ParentMode::PositionOnly);
        cam.setPosition(glm::dvec3(0.0));
    }
}

// With h = 100, r is 150 and view 0 stands at (0, 150, -212.1) from the joint. The camera is hung
// on the joint just to apply that offset, then moves to the reference joint with its place kept,
// so it does not follow the joint while that is being posed.
void HumanPlayerCameraHandler::viewModeJointTo(int index) {
    viewModeJoint_ = ((index % JOINT_VIEW_COUNT) + JOINT_VIEW_COUNT) % JOINT_VIEW_COUNT;
    HumanBodyMesh* body = humanPlayer_->bodyMesh();
    if (!body) return;
    wk::Camera& cam = camera();
    const double r = 1.5 * humanPlayer_->hipLength();
    const int j = humanPlayer_->humanPlayerMotionHandler()->currentCtrlJointIndex();
    glm::dmat4 joint(1.0);
    body->jointTransform(j, joint);
    scratchPoint_ = glm::dvec3(joint[3]);
    const auto& o = kJointOffset[viewModeJoint_];
    body->attach(cam, true, j, wk::ParentMode::PositionOnly);
    cam.setPosition({o[0] * r, o[1] * r, o[2] * r});
    body->attach(cam, true, HSC::SKELETONID_REFERENCE);
    // p in the frame of joint 0, where the camera now hangs.
    glm::dmat4 base(1.0);
    body->jointTransform(HSC::SKELETONID_REFERENCE, base);
    scratchPoint_ = glm::dvec3(glm::inverse(base) * glm::dvec4(scratchPoint_, 1.0));
    cam.lookAt(scratchPoint_);
}

// Saves a transform relative to the current parent, so the camera must hang on the same parent and
// joint at the finish; adjustProjectionHumanPlayerFace hangs it back for that reason. A second
// start before the finish would overwrite the saved transform.
void HumanPlayerCameraHandler::startProjectionHumanPlayerFace() {
    backup_camera_transform_ = camera().localTransform();
    bFocusInFace_ = true;
}

void HumanPlayerCameraHandler::finishProjectionHumanPlayerFace() {
    camera().setLocalTransform(backup_camera_transform_);
    bFocusInFace_ = false;
}

// With cx = 600, cy = 400, f = 2, a rectangle from (500, 200) to (900, 700) and a face from (-8,
// -12) to (8, 10), zTop is 10 * 400 / 200 * 2 = 40 and zBottom is 12 * 400 / 300 * 2 = 32. k is
// -100 / 300, which gives x = 4 and zSide = -4 * 400 / -100 * 2 = 32. The result is x = 4, z = 40.
void HumanPlayerCameraHandler::faceFraming(double cx, double cy, const wk::Rect2D& rect, const glm::dvec3& hi,
                                           const glm::dvec3& lo, double f, double& x, double& z) {
    // The distances at which the face's top, bottom and width reach the rectangle's edges.
    const double zTop = hi.y * (cy / divisor(cy - rect.y)) * f;
    const double zBottom = -lo.y * (cy / divisor(rect.y + rect.height - cy)) * f;
    const double k = (rect.x - cx) / divisor(rect.x + rect.width - cx);
    x = (k * hi.x - lo.x) / divisor(1.0 - k);
    const double zSide = (x + lo.x) * (cy / divisor(rect.x - cx)) * f;
    // The largest distance wins, as a nearer camera would push the face past one of the edges.
    z = std::max({zTop, zBottom, zSide});
}

void HumanPlayerCameraHandler::adjustProjectionHumanPlayerFace() {
    HumanBodyMesh* body = humanPlayer_->bodyMesh();
    const wk::Mesh* face = humanPlayer_->humanPlayerFaceHandler()->faceMesh();
    if (!body || !face) return;
    const wk::Stage& stage = humanPlayer_->gameLevel()->game()->stage();
    const double cx = stage.width() / 2.0;
    const double cy = stage.height() / 2.0;
    const wk::Rect2D rect = humanPlayer_->gameLevel()->gameMaterialManager()->computeCustomingReferenceRect();
    const glm::dvec3& hi = face->bounds().max();
    const glm::dvec3& lo = face->bounds().min();
    wk::Camera& cam = camera();
    double x = 0.0, z = 0.0;
    faceFraming(cx, cy, rect, hi, lo, cam.focalLength(), x, z);

    remember(before_);
    body->attach(cam, false, HSC::SKELETONID_HEAD);
    // z is measured from the foremost point of the face, hence the added hi.z. The half turn below
    // makes the camera look back at the head.
    cam.setPosition({x, 0.0, z + hi.z});
    cam.setRotation({0.0, 180.0, 0.0});
    cam.setNearPlane(NEAR_PLANE_FACE);
    // It stays in front of the face but keeps hanging where it hung.
    wk::SceneNode* parent = before_.parent ? before_.parent : &humanPlayer_->gameLevel()->scene();
    parent->attach(cam, true, before_.joint, before_.mode);

    body->jointScenePosition(HSC::SKELETONID_HEAD, scratchPoint_);
    body->jointSceneRotation(HSC::SKELETONID_HEAD, scratchRotation_);
    // The focus gets the same sideways shift as the camera, turned into the scene. It is computed
    // only here, so it stays put until the next adjustment even if the head moves.
    focusInFacePosition_ = scratchPoint_ + scratchRotation_ * glm::dvec3(x, 0.0, 0.0);
}

// During face editing the point is the one from the last adjustment. Otherwise view 0 uses the
// nasion in any motion mode, and the other views use the hip, or the controlled joint while
// posing. Without an animator or body, pos keeps the caller's value.
void HumanPlayerCameraHandler::populateFocusPosition(glm::dvec3& pos) const {
    const HumanPlayerSkeletonAnimator* animator = humanPlayer_->skeletonAnimator();
    const HumanBodyMesh* body = humanPlayer_->bodyMesh();
    if (bFocusInFace_) {
        pos = focusInFacePosition_;
        return;
    }
    if (!animator || !body) return;
    int joint = HSC::SKELETONID_NASION;
    if (viewModeBase_ != 0) {
        const HumanPlayerMotionHandler* motion = humanPlayer_->humanPlayerMotionHandler();
        joint = !motion || motion->motionMode() == HumanPlayerMotionHandler::MOTIONMODE_BASE ? HSC::SKELETONID_HIP
                                                                                              : motion->currentCtrlJointIndex();
    }
    animator->getSceneSkeletonTranslation(joint, *body, pos);
}
