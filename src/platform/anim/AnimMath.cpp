/*
 * Interpolates joint rotations and translations, singly and over whole poses. blendPose walks the
 * joints and sends each rotation through slerp or nlerp, while translations blend linearly. slerp
 * itself falls back on nlerp when the two rotations nearly coincide.
 */
#include "platform/anim/AnimMath.h"

#include <cmath>

namespace wk {

glm::dquat AnimMath::slerp(const glm::dquat& a, const glm::dquat& b0, double t) {
    double d = glm::dot(a, b0);
    glm::dquat b = b0;
    if (d < FLIP_DOT) {
        // A quaternion and its negative are the same rotation, so with d = -0.8 negating b gives
        // 0.8 and the shorter arc.
        b = -b0;
        d = -d;
    }
    // Close to d = 1 the sine below nears 0 and the division would lose its precision.
    if (d > 0.9995) return nlerp(a, b, t);
    d = std::min(d, 1.0);
    const double theta = std::acos(d);
    const double s = std::sin(theta);
    // Example: d = 0.5 makes theta 60 degrees, and t = 0.5 weighs both keys sin 30 / sin 60, about
    // 0.577.
    const double wa = std::sin((1.0 - t) * theta) / s;
    const double wb = std::sin(t * theta) / s;
    return glm::dquat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

glm::dquat AnimMath::nlerp(const glm::dquat& a, const glm::dquat& b0, double t) {
    const glm::dquat b = glm::dot(a, b0) < FLIP_DOT ? -b0 : b0;
    glm::dquat q(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    const double len = glm::length(q);
    return len > 0.0 ? q / len : a;
}

void AnimMath::blendPose(const SkeletonPose& a, const SkeletonPose& b, double t, bool spherical, SkeletonPose& out) {
    const std::size_t n = a.jointPoses.size();
    out.jointPoses.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const JointPose& ja = a.jointPoses[j];
        JointPose& o = out.jointPoses[j];
        if (j >= b.jointPoses.size()) {
            o = ja;
            continue;
        }
        const JointPose& jb = b.jointPoses[j];
        o.orientation = spherical ? slerp(ja.orientation, jb.orientation, t) : nlerp(ja.orientation, jb.orientation, t);
        o.translation = ja.translation + (jb.translation - ja.translation) * t;
    }
}

void AnimMath::copyPose(const SkeletonPose& from, SkeletonPose& out) {
    out.jointPoses.resize(from.jointPoses.size());
    for (std::size_t j = 0; j < from.jointPoses.size(); ++j) out.jointPoses[j] = from.jointPoses[j];
}

}  // namespace wk
