#pragma once

#include "platform/scene/Entity.h"

#include <array>

namespace wk {

// A view rectangle on the stage, in stage pixels.
struct ViewRect {
    double x = 0.0;
    double y = 0.0;
    double width = 1.0;
    double height = 1.0;
    double aspect() const { return width / height; }
};

// A perspective camera looking along its local +z. Camera space has z > 0 in front and y up.
// A point at height y and depth z appears y * f / z half view heights above the centre, with
// f = 1 / tan(fov / 2) and the vertical field of view 60 degrees by default.
class Camera : public Entity {
public:
    explicit Camera(SceneOwner* owner = nullptr);

    double nearPlane() const { return near_; }
    void setNearPlane(double n) { near_ = n; }
    double farPlane() const { return far_; }
    void setFarPlane(double f) { far_ = f; }
    double fieldOfView() const { return fovDegrees_; }  // vertical, degrees
    void setFieldOfView(double degrees) { fovDegrees_ = degrees; }
    double focalLength() const;
    // Width / height used by project and unproject (the view sets it before drawing).
    double aspectRatio() const { return aspect_; }
    void setAspectRatio(double a) { aspect_ = a; }

    // Scene point -> (NDC x, NDC y with y down, camera-space depth z).
    glm::dvec3 project(const glm::dvec3& scenePoint) const;
    // (NDC x, NDC y down, camera-space depth) -> scene point.
    glm::dvec3 unproject(double ndcX, double ndcY, double depth) const;
    // The same between scene points and stage pixels of a view (the view sets the aspect).
    glm::dvec3 projectToStage(const glm::dvec3& scenePoint, const ViewRect& view) const;
    glm::dvec3 unprojectFromStage(double stageX, double stageY, double depth,
                                  const ViewRect& view) const;
    // Ray from the camera through a stage point (dir is unit length).
    void stageRay(double stageX, double stageY, const ViewRect& view, glm::dvec3& origin,
                  glm::dvec3& dir) const;

    // Six planes (near, far, left, right, top, bottom) in scene space, inside >= 0.
    void frustumPlanes(double aspect, std::array<FrustumPlane, 6>& out) const;
    // GL projection (clip y up) with reversed depth: near maps to 1, far to 0, for
    // glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE). Camera space is left-handed (+z in front).
    glm::dmat4 projectionMatrix(double aspect) const;

    // Cameras are never drawn and never picked.
    bool rayTest(const SceneRay& ray, PickResult& out) const override;

private:
    double near_ = 24.0;
    double far_ = 819200.0;
    double fovDegrees_ = 60.0;
    double aspect_ = 1.0;
};

}  // namespace wk
