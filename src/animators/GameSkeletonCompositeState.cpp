/*
 * Gives composite states a cached pose. Changes of time, offset, limit or phase only set dirty_,
 * and the next skeletonPose call runs the derived class's computePose once. Input poses are pulled
 * the same way, through the states the animator holds for the input nodes.
 */
#include "animators/GameSkeletonCompositeState.h"

#include "platform/anim/AnimationNode.h"
#include "platform/anim/AnimatorBase.h"

void GameSkeletonCompositeState::setOffset(double offset) {
    wk::SkeletonAnimationState::setOffset(offset);
    dirty_ = true;
}

void GameSkeletonCompositeState::setLimit(double limit) {
    wk::SkeletonAnimationState::setLimit(limit);
    dirty_ = true;
}

void GameSkeletonCompositeState::phase(double p) {
    wk::SkeletonAnimationState::phase(p);
    dirty_ = true;
}

void GameSkeletonCompositeState::update(double absoluteTime) {
    updateInputs(absoluteTime);
    wk::SkeletonAnimationState::update(absoluteTime);
    dirty_ = true;
}

// Returns a reference to pose_, whose contents change with the next computation; copy it to keep a
// pose.
const wk::SkeletonPose& GameSkeletonCompositeState::skeletonPose(const wk::Skeleton* skeleton) {
    if (dirty_) {
        computePose(skeleton);
        dirty_ = false;
    }
    return pose_;
}

// Null for an absent input and for a state that yields no skeleton pose, so callers must check.
wk::SkeletonAnimationState* GameSkeletonCompositeState::inputState(const std::shared_ptr<wk::AnimationNode>& input) const {
    if (!input) return nullptr;
    return dynamic_cast<wk::SkeletonAnimationState*>(animator_->getAnimationState(*input));
}

void GameSkeletonCompositeState::updateInput(const std::shared_ptr<wk::AnimationNode>& input, double absoluteTime) const {
    if (wk::SkeletonAnimationState* in = inputState(input)) in->update(absoluteTime);
}

// Resizing keeps the joints already in pose_ and their old values, so the caller has to write each
// one. The returned pose may have fewer joints than pose_.
const wk::SkeletonPose* GameSkeletonCompositeState::takeInput(const std::shared_ptr<wk::AnimationNode>& input,
                                                              const wk::Skeleton* skeleton) {
    wk::SkeletonAnimationState* in = inputState(input);
    const wk::SkeletonPose* pose = in ? &in->skeletonPose(skeleton) : nullptr;
    pose_.jointPoses.resize(skeleton ? skeleton->jointCount() : (pose ? pose->jointPoses.size() : 0));
    return pose;
}
