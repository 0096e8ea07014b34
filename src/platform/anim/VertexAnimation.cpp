/*
 * Collects geometry frames with their durations, re-deriving the key times on each add, and lets a
 * frame be replaced later.
 */
#include "platform/anim/VertexAnimation.h"

namespace wk {

void VertexClipNode::addFrame(std::shared_ptr<const Geometry> frame, std::uint32_t duration) {
    frames_.push_back(std::move(frame));
    durations_.push_back(duration);
    timing_.derive(durations_, frames_.size());
}

bool VertexClipNode::setFrame(std::size_t i, std::shared_ptr<const Geometry> frame) {
    if (i >= frames_.size()) return false;
    // The timing depends on durations and frame count alone, so it stays valid.
    frames_[i] = std::move(frame);
    return true;
}

std::unique_ptr<AnimationState> VertexClipNode::createState(AnimatorBase& animator) {
    return std::make_unique<VertexClipState>(animator, shared_from_this());
}

}  // namespace wk
