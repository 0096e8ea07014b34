#pragma once

#include "animators/GameSkeletonCompositeState.h"
#include "platform/anim/AnimationNode.h"

#include <vector>

// Builds one pose from several inputs: input i gives the joints listed in filterBone_a_v[i].
// A joint listed by several inputs takes the last one's value; unlisted joints keep what the pose
// held (identity once grown). The pose only grows.
class GameSkeletonFilterNode : public wk::AnimationNode {
public:
    GameSkeletonFilterNode() = default;
    explicit GameSkeletonFilterNode(std::string name) : wk::AnimationNode(std::move(name)) {}

    std::vector<std::shared_ptr<wk::AnimationNode>> inputs;
    std::vector<std::vector<int>> filterBone_a_v;

    std::unique_ptr<wk::AnimationState> createState(wk::AnimatorBase& animator) override;
};

class GameSkeletonFilterState : public GameSkeletonCompositeState {
public:
    GameSkeletonFilterState(wk::AnimatorBase& animator, std::shared_ptr<wk::AnimationNode> node);

protected:
    void updateInputs(double absoluteTime) override;
    void computePose(const wk::Skeleton* skeleton) override;

private:
    GameSkeletonFilterNode* filter_;
};
