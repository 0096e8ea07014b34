#pragma once

#include "platform/anim/AnimationState.h"
#include "platform/core/Signal.h"

#include <map>
#include <memory>
#include <string>

namespace wk {

class AnimationNode;
class AnimationSet;

// The clock and state book of every animator kind (skeleton, sprite sheet, UV, vertex).
// absoluteTime is a whole number of milliseconds that moves only in deltaUpdate, by the step
// times the playback rate; steps may be 0 or negative. deltaUpdate updates the active state,
// sends the end notices, then evaluates the output once; play evaluates at once too. Nothing
// else re-evaluates, so the outputs and every query on them show the last such evaluation.
class AnimatorBase {
public:
    explicit AnimatorBase(AnimationSet* animationSet);
    virtual ~AnimatorBase();
    AnimatorBase(const AnimatorBase&) = delete;
    AnimatorBase& operator=(const AnimatorBase&) = delete;

    AnimationSet* animationSet() const { return set_; }
    double absoluteTime() const { return absoluteTime_; }
    double playbackRate() const { return playbackRate_; }
    void setPlaybackRate(double rate) { playbackRate_ = rate; }

    // Makes the named node the active one. Its state gets the limit; with autoOffset it is put at
    // the phase, otherwise its time counts from `offset`. An unknown name changes nothing (false).
    virtual bool play(const std::string& name, double limit = AnimationState::NO_LIMIT, double phase = 0.0,
                      bool autoOffset = true, double offset = 0.0);
    void deltaUpdate(double milliseconds);

    AnimationNode* activeNode() const { return activeNode_.get(); }
    AnimationState* activeState() const { return activeState_; }
    // The state of a node for this animator, made on the first request and kept.
    AnimationState* getAnimationState(AnimationNode& node);
    // The state of the set's node of that name, or none.
    AnimationState* getAnimationStateByName(const std::string& name);
    std::size_t stateCount() const { return states_.size(); }

    // Sent by the default end handling, once per state per limit.
    Signal<AnimationState&> stateEnded;

protected:
    // Called from deltaUpdate for a state whose limit the time has reached.
    virtual void notifyStateEnd(AnimationState& state);
    // Computes and stores the output of the active state.
    virtual void evaluate() = 0;

private:
    AnimationSet* set_;
    double absoluteTime_ = 0.0;
    double playbackRate_ = 1.0;
    std::shared_ptr<AnimationNode> activeNode_;
    AnimationState* activeState_ = nullptr;
    std::map<const AnimationNode*, std::unique_ptr<AnimationState>> states_;
};

}  // namespace wk
