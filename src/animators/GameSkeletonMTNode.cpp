/*
 * Gives an animator its own state for the clip, stamped with the clip's current MTID.
 */
#include "animators/GameSkeletonMTNode.h"

std::unique_ptr<wk::AnimationState> GameSkeletonMTNode::createState(wk::AnimatorBase& animator) {
    return std::make_unique<GameSkeletonMTState>(animator, shared_from_this());
}

// MTID is read through the base's node_, because node has already been moved from.
GameSkeletonMTState::GameSkeletonMTState(wk::AnimatorBase& animator, std::shared_ptr<wk::AnimationNode> node)
    : wk::SkeletonClipState(animator, std::move(node)), MTID(static_cast<GameSkeletonMTNode&>(*node_).MTID) {}
