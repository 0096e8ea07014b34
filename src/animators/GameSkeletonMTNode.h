#pragma once

#include "platform/anim/SkeletonClipNode.h"

// A move-to clip: a keyframed clip the game rebuilds at run time. Whoever rebuilds its frames
// raises MTID, so an animator can tell that its state is out of date.
class GameSkeletonMTNode : public wk::SkeletonClipNode {
public:
    using wk::SkeletonClipNode::SkeletonClipNode;
    int MTID = 0;

    std::unique_ptr<wk::AnimationState> createState(wk::AnimatorBase& animator) override;
};

// A move-to clip's state, holding the node's MTID of when it was made or last restarted.
class GameSkeletonMTState : public wk::SkeletonClipState {
public:
    GameSkeletonMTState(wk::AnimatorBase& animator, std::shared_ptr<wk::AnimationNode> node);
    int MTID = 0;
};
