#pragma once

#include <limits>
#include <memory>

namespace wk {

class AnimationNode;
class AnimatorBase;

// Where one node stands in time for one animator. time = the animator's absolute time - offset,
// set by update and never accumulated; the clip position is time x speed. A state whose limit is
// reached gets one end notice from its animator until its limit is set again.
class AnimationState {
public:
    static constexpr double NO_LIMIT = 2147483647.0;

    AnimationState(AnimatorBase& animator, std::shared_ptr<AnimationNode> node);
    virtual ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    AnimatorBase& animator() const { return *animator_; }
    AnimationNode& node() const { return *node_; }
    const std::shared_ptr<AnimationNode>& sharedNode() const { return node_; }

    double time() const { return time_; }
    double speed() const { return speed_; }
    double offset() const { return offset_; }
    double limit() const { return limit_; }
    bool endNotified() const { return endNotified_; }
    void markEndNotified() { endNotified_ = true; }

    virtual void setSpeed(double speed) { speed_ = speed; }
    // Time counts from animator time `offset` on; the time itself follows at once.
    virtual void setOffset(double offset);
    // The state ends when the animator's time reaches `limit`.
    virtual void setLimit(double limit);
    // Puts the clip at fraction p of its length (time = p x total / speed) and re-bases the offset.
    virtual void phase(double p);
    virtual void update(double absoluteTime);

    // The node's length in clip milliseconds; 0 for nodes without one.
    virtual double totalDuration() const { return 0.0; }
    // The clip position the state samples at: time x speed.
    double position() const { return time_ * speed_; }

protected:
    AnimatorBase* animator_;
    std::shared_ptr<AnimationNode> node_;
    double time_ = 0.0;
    double speed_ = 1.0;
    double offset_ = 0.0;
    double limit_ = NO_LIMIT;
    bool endNotified_ = false;
};

}  // namespace wk
