#pragma once

#include "animators/GameSkeletonCompositeState.h"
#include "platform/anim/AnimationNode.h"

// The posing layer: an editable per-joint offset pose laid over its input. Output orientation =
// input orientation x delta orientation (normalised); output translation = input + delta.
class GameSkeletonDeltaNode : public wk::AnimationNode {
public:
    GameSkeletonDeltaNode() = default;
    explicit GameSkeletonDeltaNode(std::string name) : wk::AnimationNode(std::move(name)) {}

    std::shared_ptr<wk::AnimationNode> baseInput;
    // One joint pose per skeleton joint; orientations need not be normalised.
    wk::SkeletonPose deltaSkeletonPose;

    // Sets the delta so that applying it to `source` yields `target`, joint by joint of the
    // target: translation = target - source, orientation = conj(source) x target.
    void computeDeltaSkeletonPose(const wk::SkeletonPose& source, const wk::SkeletonPose& target);

    std::unique_ptr<wk::AnimationState> createState(wk::AnimatorBase& animator) override;
};

class GameSkeletonDeltaState : public GameSkeletonCompositeState {
public:
    GameSkeletonDeltaState(wk::AnimatorBase& animator, std::shared_ptr<wk::AnimationNode> node);

protected:
    void updateInputs(double absoluteTime) override;
    void computePose(const wk::Skeleton* skeleton) override;

private:
    GameSkeletonDeltaNode* delta_;
};
