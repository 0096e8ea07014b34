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

const wk::SkeletonPose& GameSkeletonCompositeState::skeletonPose(const wk::Skeleton* skeleton) {
    if (dirty_) {
        computePose(skeleton);
        dirty_ = false;
    }
    return pose_;
}

wk::SkeletonAnimationState* GameSkeletonCompositeState::inputState(const std::shared_ptr<wk::AnimationNode>& input) const {
    if (!input) return nullptr;
    return dynamic_cast<wk::SkeletonAnimationState*>(animator_->getAnimationState(*input));
}
