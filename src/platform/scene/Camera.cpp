/*
 * Maps points between the scene, camera space and the screen, and derives the frustum planes and
 * the projection matrix from the same focal length. Scene points pass through the inverse scene
 * transform and a divide by depth; the way back multiplies by depth, then applies the scene
 * transform. project and unproject use the stored aspect, while the stage methods take it from the
 * view they are given.
 */
#include "platform/scene/Camera.h"

#include <cmath>

namespace wk {

namespace {
// The depth c.z must not be zero. A point behind the camera still gets x and y, mirrored, so the
// sign of the returned z has to be checked. With f = 1 and aspect 1, (1, 1, 2) gives (0.5, -0.5,
// 2).
glm::dvec3 ndcOf(const glm::dvec3& c, double f, double aspect) {
    return {c.x * f / (aspect * c.z), -c.y * f / c.z, c.z};
}
}  // namespace

Camera::Camera(SceneOwner* owner) : Entity(owner) {}

double Camera::focalLength() const { return 1.0 / std::tan(glm::radians(fovDegrees_) * 0.5); }

glm::dvec3 Camera::project(const glm::dvec3& p) const {
    const glm::dvec3 c(inverseSceneTransform() * glm::dvec4(p, 1.0));
    return ndcOf(c, focalLength(), aspect_);
}

glm::dvec3 Camera::unproject(double ndcX, double ndcY, double depth) const {
    const double f = focalLength();
    const glm::dvec4 c(ndcX * aspect_ * depth / f, -ndcY * depth / f, depth, 1.0);
    return glm::dvec3(sceneTransform() * c);
}

glm::dvec3 Camera::projectToStage(const glm::dvec3& p, const ViewRect& view) const {
    const glm::dvec3 c(inverseSceneTransform() * glm::dvec4(p, 1.0));
    const glm::dvec3 ndc = ndcOf(c, focalLength(), view.aspect());
    // NDC -1..1 spans the view: in a view 800 wide, x = 0.5 lands 600 pixels from its left edge.
    return {view.x + (ndc.x + 1.0) * 0.5 * view.width, view.y + (ndc.y + 1.0) * 0.5 * view.height,
            ndc.z};
}

glm::dvec3 Camera::unprojectFromStage(double stageX, double stageY, double depth,
                                      const ViewRect& view) const {
    const double f = focalLength();
    const double ndcX = (stageX - view.x) / view.width * 2.0 - 1.0;
    const double ndcY = (stageY - view.y) / view.height * 2.0 - 1.0;
    const glm::dvec4 c(ndcX * view.aspect() * depth / f, -ndcY * depth / f, depth, 1.0);
    return glm::dvec3(sceneTransform() * c);
}

void Camera::stageRay(double stageX, double stageY, const ViewRect& view, glm::dvec3& origin,
                      glm::dvec3& dir) const {
    origin = scenePosition();
    // Any positive depth gives the same direction, so 1 will do. With unit length, the ray
    // parameter is the distance in the scene.
    dir = glm::normalize(unprojectFromStage(stageX, stageY, 1.0, view) - origin);
}

void Camera::frustumPlanes(double aspect, std::array<FrustumPlane, 6>& out) const {
    const double f = focalLength();
    const double tx = aspect / f;
    const double ty = 1.0 / f;
    // Camera-space planes, inside when n . q - d >= 0.
    const FrustumPlane local[6] = {
        {0.0, 0.0, 1.0, near_},  {0.0, 0.0, -1.0, -far_}, {1.0, 0.0, tx, 0.0},
        {-1.0, 0.0, tx, 0.0},    {0.0, -1.0, ty, 0.0},    {0.0, 1.0, ty, 0.0},
    };
    // q = A p + b (the inverse scene transform): n . q - d = (A^T n) . p - (d - n . b).
    const glm::dmat4& inv = inverseSceneTransform();
    const glm::dmat3 a(inv);
    const glm::dvec3 b(inv[3]);
    const glm::dmat3 at = glm::transpose(a);
    for (int i = 0; i < 6; ++i) {
        const glm::dvec3 n(local[i]);
        glm::dvec3 wn = at * n;
        double d = local[i].w - glm::dot(n, b);
        // The side planes start with non-unit normals and the transform may scale them. Dividing n
        // and d by the same length leaves the plane in place and makes n . p - d a true distance.
        const double len = glm::length(wn);
        if (len > 0.0) {
            wn /= len;
            d /= len;
        }
        out[static_cast<std::size_t>(i)] = FrustumPlane(wn, d);
    }
}

glm::dmat4 Camera::projectionMatrix(double aspect) const {
    const double f = focalLength();
    glm::dmat4 p(0.0);
    p[0][0] = f / aspect;
    p[1][1] = f;
    // p[2][3] makes w the depth z, so the stored depth is near * (far - z) / (z * (far - near)): 1
    // at near, 0 at far.
    p[2][2] = -near_ / (far_ - near_);
    p[2][3] = 1.0;
    p[3][2] = near_ * far_ / (far_ - near_);
    return p;
}

bool Camera::rayTest(const SceneRay& /*ray*/, PickResult& /*out*/) const { return false; }

}  // namespace wk
