/*
 * Derives a state's time from the animator's clock and an offset, so seeking moves the offset and
 * no steps are added up.
 */
#include "platform/anim/AnimationState.h"

#include "platform/anim/AnimationNode.h"
#include "platform/anim/AnimatorBase.h"

namespace wk {

AnimationState::AnimationState(AnimatorBase& animator, std::shared_ptr<AnimationNode> node)
    : animator_(&animator), node_(std::move(node)) {
    // Makes a new state begin at time 0, however far the clock has run.
    offset_ = animator.absoluteTime();
}

AnimationState::~AnimationState() = default;

void AnimationState::setOffset(double offset) {
    offset_ = offset;
    time_ = animator_->absoluteTime() - offset_;
}

void AnimationState::setLimit(double limit) {
    limit_ = limit;
    endNotified_ = false;
}

void AnimationState::phase(double p) {
    const double total = totalDuration();
    // Example: p = 0.5 of 800 ms at speed 2 gives time 200, and position 400. At speed 0 the time
    // falls back to 0.
    time_ = speed_ != 0.0 ? p * total / speed_ : 0.0;
    offset_ = animator_->absoluteTime() - time_;
}

void AnimationState::update(double absoluteTime) { time_ = absoluteTime - offset_; }

}  // namespace wk
