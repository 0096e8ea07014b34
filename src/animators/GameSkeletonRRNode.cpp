/*
 * Retargets a pose joint by joint: the state updates baseInput, takes its pose and writes
 * rotations and translations into pose_. The node holds the scale and the offsets, and can undo
 * the scale on a stored pose.
 */
#include "animators/GameSkeletonRRNode.h"

void GameSkeletonRRNode::inverseComputeSkeletonPose(wk::SkeletonPose& pose) const {
    // With a scale of 0.9 a stored 90 becomes 100, and computePose turns it back into 90. A pose
    // without a joint 1 is left alone.
    if (pose.jointPoses.size() > 1) pose.jointPoses[1].translation /= rootTransScale;
}

std::shared_ptr<GameSkeletonRRNode> GameSkeletonRRNode::clone() const {
    auto copy = std::make_shared<GameSkeletonRRNode>();
    copy->baseInput = baseInput;
    copy->rootTransScale = rootTransScale;
    copy->refTransReplace_v = refTransReplace_v;
    return copy;
}

std::unique_ptr<wk::AnimationState> GameSkeletonRRNode::createState(wk::AnimatorBase& animator) {
    return std::make_unique<GameSkeletonRRState>(animator, shared_from_this());
}

GameSkeletonRRState::GameSkeletonRRState(wk::AnimatorBase& animator, std::shared_ptr<wk::AnimationNode> node)
    : GameSkeletonCompositeState(animator, std::move(node)), rr_(static_cast<GameSkeletonRRNode*>(node_.get())) {}

void GameSkeletonRRState::updateInputs(double absoluteTime) {
    updateInput(rr_->baseInput, absoluteTime);
}

void GameSkeletonRRState::computePose(const wk::Skeleton* skeleton) {
    const wk::SkeletonPose* input = takeInput(rr_->baseInput, skeleton);
    const std::size_t n = pose_.jointPoses.size();
    for (std::size_t j = 0; j < n; ++j) {
        wk::JointPose& out = pose_.jointPoses[j];
        // A joint the input lacks gets the identity rotation.
        const wk::JointPose* src = input && j < input->jointPoses.size() ? &input->jointPoses[j] : nullptr;
        out.orientation = src ? src->orientation : glm::dquat(1.0, 0.0, 0.0, 0.0);
        // Tested before the table, so an entry for joint 1 in refTransReplace_v is ignored.
        if (j == 1) {
            out.translation = src ? src->translation * rr_->rootTransScale : glm::dvec3(0.0);
        } else if (j < rr_->refTransReplace_v.size()) {
            out.translation = rr_->refTransReplace_v[j];
        } else {
            out.translation = src ? src->translation : glm::dvec3(0.0);
        }
    }
}
