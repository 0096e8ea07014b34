/*
 * Reserves pose storage for the animator's skeleton, and does nothing for another kind of animator
 * or one without a skeleton.
 */
#include "platform/anim/SkeletonAnimationState.h"

#include "platform/anim/SkeletonAnimator.h"

namespace wk {

void SkeletonAnimationState::reserveFor(SkeletonPose& pose) const {
    if (const auto* s = dynamic_cast<const SkeletonAnimator*>(animator_); s && s->skeleton())
        pose.jointPoses.reserve(s->skeleton()->jointCount());
}

}  // namespace wk
