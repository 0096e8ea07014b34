#pragma once

#include "platform/scene/SceneNode.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class HumanPlayer;

namespace wk {
class Camera;
struct Rect2D;
}  // namespace wk

// The level camera on a human: riding on its body while it is watched or controlled with
// attached control, stepped by I and K through five base view points (or eight around the
// posed joint), framing the face beside the material tool's panel, and the point the spirit
// camera orbits.
class HumanPlayerCameraHandler {
public:
    static constexpr int BASE_VIEW_COUNT = 5;
    static constexpr int JOINT_VIEW_COUNT = 8;
    static constexpr double NEAR_PLANE = 24;
    static constexpr double NEAR_PLANE_HEAD = 32;
    static constexpr double NEAR_PLANE_FACE = 4;

    explicit HumanPlayerCameraHandler(HumanPlayer* humanPlayer) : humanPlayer_(humanPlayer) {}

    // Where the face camera stands in the head's frame so that the face (bounds lo to hi) fills
    // the reference rectangle of a stage centred on (cx, cy) with focal length f: sideways by x,
    // z in front of the face's front. A divisor of exactly 0 counts as 0.001.
    static void faceFraming(double cx, double cy, const wk::Rect2D& rect, const glm::dvec3& hi, const glm::dvec3& lo, double f,
                            double& x, double& z);

    void actOnTimeTick();
    void notifyCheckFocusUsage();
    void populateFocusPosition(glm::dvec3& pos) const;
    // Hangs the camera on the body where it is; it rides along from now on.
    void initProjectionHumanPlayer();
    // Gives the camera back to the scene where it is.
    void releaseProjectionHumanPlayer();
    // Brings the camera back to the current view point, or, when it is there, steps on.
    void switchViewPointBase(bool bReversed = false);
    void switchViewPointJoint(bool bReversed = false);
    void viewModeBaseTo(int index);
    void viewModeJointTo(int index);
    void startProjectionHumanPlayerFace();
    void adjustProjectionHumanPlayerFace();
    void finishProjectionHumanPlayerFace();

    int viewModeBase() const { return viewModeBase_; }
    int viewModeJoint() const { return viewModeJoint_; }
    bool bFocusInFace() const { return bFocusInFace_; }
    const glm::dvec3& focusInFacePosition() const { return focusInFacePosition_; }
    // Whether the level camera hangs on this human's body.
    bool bCameraOnBody() const;

private:
    wk::Camera& camera() const;
    // Where the camera hangs now.
    struct Hanging {
        wk::SceneNode* parent = nullptr;
        int joint = -1;
        wk::ParentMode mode = wk::ParentMode::Full;
        glm::dvec3 position{0.0};
    };
    void remember(Hanging& out) const;
    bool bStillAt(const Hanging& before) const;

    HumanPlayer* humanPlayer_;
    int viewModeBase_ = 0;
    int viewModeJoint_ = 0;
    bool bFocusInFace_ = false;
    glm::dmat4 backup_camera_transform_{1.0};
    glm::dvec3 focusInFacePosition_{0.0};
    Hanging before_;
    glm::dvec3 scratchPoint_{0.0};
    glm::dquat scratchRotation_{1.0, 0.0, 0.0, 0.0};
};
