#pragma once

#include "platform/anim/SkeletonAnimationState.h"

#include <memory>

// Base of the game's composite states (retarget, delta, filter). Each keeps a pose of its own
// from frame to frame and computes it lazily: only when asked and only when an update, offset,
// limit or phase change has happened since the last computation.
class GameSkeletonCompositeState : public wk::SkeletonAnimationState {
public:
    using wk::SkeletonAnimationState::SkeletonAnimationState;

    void setOffset(double offset) override;
    void setLimit(double limit) override;
    void phase(double p) override;
    // Updates the inputs' states with the same time first, then itself.
    void update(double absoluteTime) override;
    const wk::SkeletonPose& skeletonPose(const wk::Skeleton* skeleton) override;

protected:
    virtual void updateInputs(double absoluteTime) = 0;
    virtual void computePose(const wk::Skeleton* skeleton) = 0;
    // The state of an input node for the same animator; none without a skeleton-pose state.
    wk::SkeletonAnimationState* inputState(const std::shared_ptr<wk::AnimationNode>& input) const;
    void updateInput(const std::shared_ptr<wk::AnimationNode>& input, double absoluteTime) const;
    // The pose of a single input (none without one), with the own pose resized to the skeleton's
    // joint count (the input's without a skeleton).
    const wk::SkeletonPose* takeInput(const std::shared_ptr<wk::AnimationNode>& input, const wk::Skeleton* skeleton);

    wk::SkeletonPose pose_;
    bool dirty_ = true;
};
