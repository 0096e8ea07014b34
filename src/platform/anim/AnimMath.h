#pragma once

#include "platform/scene/Skeleton.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace wk {

// Rotation blending shared by clips and crossfades. Both take the shorter arc only when the
// keys' dot product is below -1e-6, so keys exactly 90 degrees apart in quaternion space (dot 0
// up to float noise) never swing the long way round.
class AnimMath {
public:
    static constexpr double FLIP_DOT = -1e-6;

    static glm::dquat slerp(const glm::dquat& a, const glm::dquat& b, double t);
    // Linear blend, then normalised.
    static glm::dquat nlerp(const glm::dquat& a, const glm::dquat& b, double t);
    // out = a blended toward b by t, joint by joint over a's joints (joints b lacks keep a's).
    // out is resized to a's joint count, allocating only when it grows.
    static void blendPose(const SkeletonPose& a, const SkeletonPose& b, double t, bool spherical, SkeletonPose& out);
    // Copies a pose into out, reusing out's joint poses.
    static void copyPose(const SkeletonPose& from, SkeletonPose& out);
};

}  // namespace wk
