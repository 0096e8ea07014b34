/*
 * Assembles one pose from several inputs by copying from each the joints listed for it. Where two
 * inputs list the same joint, the later one wins.
 */
#include "animators/GameSkeletonFilterNode.h"

std::unique_ptr<wk::AnimationState> GameSkeletonFilterNode::createState(wk::AnimatorBase& animator) {
    return std::make_unique<GameSkeletonFilterState>(animator, shared_from_this());
}

GameSkeletonFilterState::GameSkeletonFilterState(wk::AnimatorBase& animator, std::shared_ptr<wk::AnimationNode> node)
    : GameSkeletonCompositeState(animator, std::move(node)), filter_(static_cast<GameSkeletonFilterNode*>(node_.get())) {}

void GameSkeletonFilterState::updateInputs(double absoluteTime) {
    for (const auto& input : filter_->inputs) {
        updateInput(input, absoluteTime);
    }
}

void GameSkeletonFilterState::computePose(const wk::Skeleton* skeleton) {
    // Inputs and bone lists pair up by index; a surplus on either side is ignored.
    for (std::size_t i = 0; i < filter_->inputs.size() && i < filter_->filterBone_a_v.size(); ++i) {
        wk::SkeletonAnimationState* in = inputState(filter_->inputs[i]);
        if (!in) continue;
        const wk::SkeletonPose& input = in->skeletonPose(skeleton);
        for (const int id : filter_->filterBone_a_v[i]) {
            if (id < 0) continue;
            const auto j = static_cast<std::size_t>(id);
            // The pose is sized by the highest listed id, not by the skeleton. A joint the input
            // lacks keeps its previous value, as do joints that no list names.
            if (pose_.jointPoses.size() <= j) pose_.jointPoses.resize(j + 1);
            if (j < input.jointPoses.size()) pose_.jointPoses[j] = input.jointPoses[j];
        }
    }
}
