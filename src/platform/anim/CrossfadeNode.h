#pragma once

#include "platform/anim/AnimationNode.h"
#include "platform/anim/SkeletonAnimationState.h"

namespace wk {

// Blends input A into input B over blendDuration ms of its state's time. The inputs may be
// swapped or replaced at any time; the states of the inputs belong to the same animator.
class CrossfadeNode : public AnimationNode {
public:
    CrossfadeNode() = default;
    explicit CrossfadeNode(std::string name) : AnimationNode(std::move(name)) {}

    std::shared_ptr<AnimationNode> inputA;
    std::shared_ptr<AnimationNode> inputB;
    double blendDuration = 160.0;

    std::unique_ptr<AnimationState> createState(AnimatorBase& animator) override;
};

// Weight of B = clamp(time / blendDuration); rotations by the shorter-arc slerp. An update
// passes the same time to both inputs' states.
class CrossfadeState : public SkeletonAnimationState {
public:
    CrossfadeState(AnimatorBase& animator, std::shared_ptr<AnimationNode> node);

    double blendWeight() const;
    void update(double absoluteTime) override;
    const SkeletonPose& skeletonPose(const Skeleton* skeleton) override;

private:
    SkeletonAnimationState* inputState(const std::shared_ptr<AnimationNode>& input) const;

    CrossfadeNode* crossfade_;
    SkeletonPose pose_;
};

}  // namespace wk
