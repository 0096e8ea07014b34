/*
 * Mixes the skeleton poses of two input nodes, weighted by the crossfade's own time. update hands
 * the clock to both inputs' states; skeletonPose later pulls their poses and blends them into
 * pose_. The input states are looked up in the animator on each call, so swapped inputs take
 * effect at the next one.
 */
#include "platform/anim/CrossfadeNode.h"

#include "platform/anim/AnimMath.h"
#include "platform/anim/AnimatorBase.h"

#include <algorithm>

namespace wk {

std::unique_ptr<AnimationState> CrossfadeNode::createState(AnimatorBase& animator) {
    return std::make_unique<CrossfadeState>(animator, shared_from_this());
}

CrossfadeState::CrossfadeState(AnimatorBase& animator, std::shared_ptr<AnimationNode> node)
    : SkeletonAnimationState(animator, std::move(node)), crossfade_(static_cast<CrossfadeNode*>(node_.get())) {
    reserveFor(pose_);
}

double CrossfadeState::blendWeight() const {
    const double d = crossfade_->blendDuration;
    // A zero, negative or NaN duration shows B at once. With 160 ms, time 40 gives weight 0.25.
    if (!(d > 0.0)) return 1.0;
    return std::clamp(time_ / d, 0.0, 1.0);
}

SkeletonAnimationState* CrossfadeState::inputState(const std::shared_ptr<AnimationNode>& input) const {
    if (!input) return nullptr;
    // An input whose state yields no skeleton pose becomes null here and is treated like a missing
    // one.
    return dynamic_cast<SkeletonAnimationState*>(animator_->getAnimationState(*input));
}

void CrossfadeState::update(double absoluteTime) {
    AnimationState::update(absoluteTime);
    if (SkeletonAnimationState* a = inputState(crossfade_->inputA)) a->update(absoluteTime);
    if (SkeletonAnimationState* b = inputState(crossfade_->inputB)) b->update(absoluteTime);
}

const SkeletonPose& CrossfadeState::skeletonPose(const Skeleton* skeleton) {
    SkeletonAnimationState* a = inputState(crossfade_->inputA);
    SkeletonAnimationState* b = inputState(crossfade_->inputB);
    if (!a && !b) {
        // The animator fills joints that a pose lacks from the bind pose, so an empty pose shows
        // the bind pose.
        pose_.jointPoses.clear();
        return pose_;
    }
    // A lone input is shown in full, whatever the weight.
    if (!a || !b) {
        AnimMath::copyPose((a ? a : b)->skeletonPose(skeleton), pose_);
        return pose_;
    }
    const double w = blendWeight();
    // From here on A's pose is no longer computed, and the joint count follows B, whereas a blend
    // follows A's.
    if (w >= 1.0) {
        AnimMath::copyPose(b->skeletonPose(skeleton), pose_);
        return pose_;
    }
    // Both inputs may be one state, whose pose is then read twice; neither is this state's own.
    const SkeletonPose& pa = a->skeletonPose(skeleton);
    const SkeletonPose& pb = b->skeletonPose(skeleton);
    AnimMath::blendPose(pa, pb, w, true, pose_);
    return pose_;
}

}  // namespace wk
