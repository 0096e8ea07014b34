#pragma once

#include "platform/anim/AnimationState.h"

#include <memory>

namespace wk {

// The play state of a clip node of kind Node (sprite sheet, UV, vertex): the clip's length is
// the state's, so phase and end times follow the clip.
template <class Node>
class ClipState : public AnimationState {
public:
    ClipState(AnimatorBase& animator, std::shared_ptr<AnimationNode> node)
        : AnimationState(animator, std::move(node)), clip_(static_cast<Node*>(node_.get())) {}
    Node& clip() const { return *clip_; }
    double totalDuration() const override { return clip_->totalDuration(); }

private:
    Node* clip_;
};

}  // namespace wk
