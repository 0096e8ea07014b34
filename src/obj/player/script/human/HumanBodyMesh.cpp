/*
 * Answers two questions about an animated body from its current joint matrices: where a ray first
 * meets it, and which box encloses it. The ray test takes the ray into model space and keeps the
 * nearest entry into the pick spheres; the bounds carry the body's own bounding volume along with
 * the hip joint.
 */
#include "obj/player/script/human/HumanBodyMesh.h"

#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "platform/scene/BoundingVolume.h"
#include "platform/scene/PickResult.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace {

// Distance along the ray (in ray parameters) at which it enters the sphere; none when it misses
// or starts inside or ahead of it.
bool entry(const glm::dvec3& origin, const glm::dvec3& dir, const glm::dvec3& centre, double radius, double& t) {
    // Solves |m + t * dir|^2 = radius^2, with b as half the linear term. From (0, 0, -5) along (0,
    // 0, 2) to a sphere of radius 1 at the origin: a = 4, b = -10, c = 24, disc = 4 and t = 2,
    // which is the point z = -1.
    const glm::dvec3 m = origin - centre;
    const double a = glm::dot(dir, dir);
    const double b = glm::dot(m, dir);
    const double c = glm::dot(m, m) - radius * radius;
    if (a <= 0.0) return false;
    const double disc = b * b - a * c;
    if (disc < 0.0) return false;
    t = (-b - std::sqrt(disc)) / a;
    return t > 0.0;
}

}  // namespace

bool HumanBodyMesh::rayTest(const wk::SceneRay& ray, wk::PickResult& out) const {
    if (!animator_) return false;
    const std::vector<glm::dmat4>& joints = jointModelMatrices();
    const std::vector<double>& lengths = animator_->refSkeletonBoneLength_v;
    const glm::dmat4& inverse = inverseSceneTransform();
    const glm::dvec3 origin(inverse * glm::dvec4(ray.origin, 1.0));
    const glm::dvec3 dir(inverse * glm::dvec4(ray.dir, 0.0));
    double best = std::numeric_limits<double>::infinity();
    for (const PickSphere& s : PICK_SPHERES) {
        const auto j = static_cast<std::size_t>(s.joint);
        if (j >= joints.size() || j >= lengths.size()) continue;
        double t = 0.0;
        if (entry(origin, dir, glm::dvec3(joints[j][3]), s.boneLengths * lengths[j], t) && t < best) best = t;
    }
    if (!std::isfinite(best)) return false;
    // The ray parameter is the same in model and scene space, so the scene length of the direction
    // turns it into a scene distance even when the body is scaled.
    const double distance = best * glm::length(ray.dir);
    // A hit no nearer than the one already in out leaves out untouched, so one result can be
    // carried over several meshes.
    if (!(distance < out.distance)) return false;
    out.entity = const_cast<HumanBodyMesh*>(this);
    out.owner = owner();
    out.distance = distance;
    out.localPosition = origin + dir * best;
    out.scenePosition = ray.origin + ray.dir * best;
    return true;
}

void HumanBodyMesh::sceneBounds(glm::dvec3& outMin, glm::dvec3& outMax) const {
    const std::vector<glm::dmat4>& joints = jointModelMatrices();
    if (joints.size() < 2) {
        wk::Mesh::sceneBounds(outMin, outMax);
        return;
    }
    // The hip's rotation and position only: its scale, if any, does not grow the bounds.
    const glm::dmat4& hip = joints[1];
    const glm::dquat rotation = glm::quat_cast(glm::dmat3(hip));
    boundsMatrix_ = glm::mat4_cast(glm::normalize(rotation));
    boundsMatrix_[3] = glm::dvec4(glm::dvec3(hip[3]), 1.0);
    boundsMatrix_ = sceneTransform() * boundsMatrix_;
    bounds().transformedAabb(boundsMatrix_, outMin, outMax);
}
