/*
 * Collects sheet cells and looks up the one for a position, re-deriving the timing on each add so
 * both agree.
 */
#include "platform/anim/SpriteSheetAnimation.h"

namespace wk {

void SpriteSheetClipNode::addFrame(const SpriteSheetFrame& frame, std::uint32_t duration) {
    frames_.push_back(frame);
    durations_.push_back(duration);
    timing_.derive(durations_, frames_.size());
}

const SpriteSheetFrame* SpriteSheetClipNode::frameAt(double position) const {
    ClipTiming::Segment seg;
    if (!timing_.locate(position, looping, false, seg)) return nullptr;
    // Only the segment's start counts: its weight is ignored, so cells switch without blending.
    return &frames_[seg.from];
}

std::unique_ptr<AnimationState> SpriteSheetClipNode::createState(AnimatorBase& animator) {
    return std::make_unique<SpriteSheetClipState>(animator, shared_from_this());
}

}  // namespace wk
