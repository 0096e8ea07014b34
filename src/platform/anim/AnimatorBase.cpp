/*
 * Runs the clock of an animator and the states of its nodes. play picks the active state and
 * places it in time; deltaUpdate advances the clock, updates that state and sends end notices.
 * Both finish with evaluate, which derived classes supply.
 */
#include "platform/anim/AnimatorBase.h"

#include "platform/anim/AnimationNode.h"
#include "platform/anim/AnimationSet.h"

namespace wk {

AnimatorBase::AnimatorBase(AnimationSet* animationSet) : set_(animationSet) {}

AnimatorBase::~AnimatorBase() = default;

bool AnimatorBase::play(const std::string& name, double limit, double phase, bool autoOffset, double offset) {
    std::shared_ptr<AnimationNode> node = set_ ? set_->sharedNode(name) : nullptr;
    if (!node) return false;
    AnimationState* state = getAnimationState(*node);
    activeNode_ = std::move(node);
    activeState_ = state;
    // The limit is a reading of the animator's clock, not a length: limit 500 set when the clock
    // shows 700 is already reached at the next forward step.
    state->setLimit(limit);
    if (autoOffset) {
        state->phase(phase);
    } else {
        state->setOffset(offset);
    }
    // The state's own time is set already, but update is virtual and lets a state such as a
    // crossfade pass the clock on to its inputs.
    state->update(absoluteTime_);
    evaluate();
    return true;
}

void AnimatorBase::deltaUpdate(double milliseconds) {
    absoluteTime_ += milliseconds * playbackRate_;
    // Only the active state is updated here, yet the loop below checks the limits of all states.
    if (activeState_) activeState_->update(absoluteTime_);
    // A handler may make states; std::map keeps the walk valid.
    for (auto& [node, state] : states_) {
        if (!state->endNotified() && state->limit() <= absoluteTime_) {
            // Marked before the notice, so a handler that sets a new limit on this state keeps it
            // armed.
            state->markEndNotified();
            notifyStateEnd(*state);
        }
    }
    evaluate();
}

AnimationState* AnimatorBase::getAnimationState(AnimationNode& node) {
    auto it = states_.find(&node);
    if (it != states_.end()) return it->second.get();
    std::unique_ptr<AnimationState> state = node.createState(*this);
    AnimationState* raw = state.get();
    states_.emplace(&node, std::move(state));
    return raw;
}

AnimationState* AnimatorBase::getAnimationStateByName(const std::string& name) {
    AnimationNode* node = set_ ? set_->getNode(name) : nullptr;
    return node ? getAnimationState(*node) : nullptr;
}

void AnimatorBase::notifyStateEnd(AnimationState& state) { stateEnded.emit(state); }

}  // namespace wk
