/*
 * Edits the pose frames of a skeleton clip and samples them for playback. The editing methods end
 * in notifyFramesChanged, which re-derives the key times and raises the version. A play state
 * compares that version and its position with those of its last sample, and reuses the stored pose
 * when both are the same.
 */
#include "platform/anim/SkeletonClipNode.h"

#include "platform/anim/AnimMath.h"
#include "platform/assetload/SkeletonClipData.h"

#include <algorithm>

namespace wk {

std::shared_ptr<SkeletonClipNode> SkeletonClipNode::fromClipData(const SkeletonClipData& data) {
    auto node = std::make_shared<SkeletonClipNode>(data.name);
    node->looping = data.looping;
    node->frames_ = data.frames;
    node->durations_ = data.durations;
    node->notifyFramesChanged();
    return node;
}

void SkeletonClipNode::addFrame(SkeletonPose pose, std::uint32_t duration) {
    frames_.push_back(std::move(pose));
    // Evens out a list edited in place: with 3 frames and 1 duration held, it is filled with zeros
    // to 3, so the new duration lands at index 3 beside its frame.
    durations_.resize(frames_.size() - 1);
    durations_.push_back(duration);
    notifyFramesChanged();
}

void SkeletonClipNode::insertFrame(std::size_t index, SkeletonPose pose, std::uint32_t duration) {
    // Both lists must have one length before the insertion, so that the clamped index is valid in
    // each.
    durations_.resize(frames_.size());
    index = std::min(index, frames_.size());
    frames_.insert(frames_.begin() + static_cast<std::ptrdiff_t>(index), std::move(pose));
    durations_.insert(durations_.begin() + static_cast<std::ptrdiff_t>(index), duration);
    notifyFramesChanged();
}

void SkeletonClipNode::removeFrame(std::size_t index) {
    if (index >= frames_.size()) return;
    frames_.erase(frames_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < durations_.size()) durations_.erase(durations_.begin() + static_cast<std::ptrdiff_t>(index));
    notifyFramesChanged();
}

void SkeletonClipNode::clearFrames() {
    frames_.clear();
    durations_.clear();
    notifyFramesChanged();
}

void SkeletonClipNode::notifyFramesChanged() {
    timing_.derive(durations_, frames_.size());
    ++version_;
}

void SkeletonClipNode::sample(double position, SkeletonPose& out) const {
    ClipTiming::Segment seg;
    // The range checks cover frames removed in place while the timing still describes the old
    // count.
    if (!timing_.locate(position, looping, joinLastFrame, seg) || seg.from >= frames_.size() ||
        seg.to >= frames_.size()) {
        out.jointPoses.clear();
        return;
    }
    if (seg.from == seg.to || seg.k <= 0.0) {
        AnimMath::copyPose(frames_[seg.from], out);
        return;
    }
    AnimMath::blendPose(frames_[seg.from], frames_[seg.to], seg.k, highQuality, out);
}

std::unique_ptr<AnimationState> SkeletonClipNode::createState(AnimatorBase& animator) {
    return std::make_unique<SkeletonClipState>(animator, shared_from_this());
}

// clip_ is read from node_, since the parameter has already been moved into the base.
SkeletonClipState::SkeletonClipState(AnimatorBase& animator, std::shared_ptr<AnimationNode> node)
    : SkeletonAnimationState(animator, std::move(node)), clip_(static_cast<SkeletonClipNode*>(node_.get())) {
    reserveFor(pose_);
}

const SkeletonPose& SkeletonClipState::skeletonPose(const Skeleton*) {
    const double p = position();
    // sampled_ forces the first sample, as position 0 at version 0 would otherwise match the
    // initial values.
    if (!sampled_ || p != sampledAt_ || sampledVersion_ != clip_->framesVersion()) {
        clip_->sample(p, pose_);
        sampledAt_ = p;
        sampledVersion_ = clip_->framesVersion();
        sampled_ = true;
    }
    return pose_;
}

}  // namespace wk
