/*
 * Lays an editable per-joint offset over one input pose. computeDeltaSkeletonPose derives the
 * offset from two poses, and the state applies it whenever it recomputes. Editing the offset marks
 * no state dirty, so a change shows only after the next update or offset, limit or phase change.
 */
#include "animators/GameSkeletonDeltaNode.h"

void GameSkeletonDeltaNode::computeDeltaSkeletonPose(const wk::SkeletonPose& source, const wk::SkeletonPose& target) {
    const std::size_t n = target.jointPoses.size();
    // Only ever grows: joints beyond the target's count keep the delta they had.
    if (deltaSkeletonPose.jointPoses.size() < n) deltaSkeletonPose.jointPoses.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const wk::JointPose& t = target.jointPoses[j];
        const wk::JointPose src = j < source.jointPoses.size() ? source.jointPoses[j] : wk::JointPose{};
        wk::JointPose& d = deltaSkeletonPose.jointPoses[j];
        d.translation = t.translation - src.translation;
        // The inverse of what computePose does: for a unit src, src x conj(src) x t gives t back.
        // Likewise a translation from 2 to 5 stores 3, and 2 + 3 is 5.
        d.orientation = glm::conjugate(src.orientation) * t.orientation;
    }
}

std::unique_ptr<wk::AnimationState> GameSkeletonDeltaNode::createState(wk::AnimatorBase& animator) {
    return std::make_unique<GameSkeletonDeltaState>(animator, shared_from_this());
}

// The cast is unchecked, so the node must be a GameSkeletonDeltaNode, as createState ensures by
// passing itself.
GameSkeletonDeltaState::GameSkeletonDeltaState(wk::AnimatorBase& animator, std::shared_ptr<wk::AnimationNode> node)
    : GameSkeletonCompositeState(animator, std::move(node)), delta_(static_cast<GameSkeletonDeltaNode*>(node_.get())) {}

void GameSkeletonDeltaState::updateInputs(double absoluteTime) {
    updateInput(delta_->baseInput, absoluteTime);
}

void GameSkeletonDeltaState::computePose(const wk::Skeleton* skeleton) {
    const wk::SkeletonPose* input = takeInput(delta_->baseInput, skeleton);
    const std::size_t n = pose_.jointPoses.size();
    const auto& delta = delta_->deltaSkeletonPose.jointPoses;
    for (std::size_t j = 0; j < n; ++j) {
        const wk::JointPose src = input && j < input->jointPoses.size() ? input->jointPoses[j] : wk::JointPose{};
        wk::JointPose& out = pose_.jointPoses[j];
        if (j < delta.size()) {
            // Normalised here because the delta may hold non-unit orientations.
            out.orientation = glm::normalize(src.orientation * delta[j].orientation);
            out.translation = src.translation + delta[j].translation;
        } else {
            out.orientation = glm::normalize(src.orientation);
            out.translation = src.translation;
        }
    }
}
