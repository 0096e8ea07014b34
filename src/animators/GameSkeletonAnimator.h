#pragma once

#include "platform/anim/SkeletonAnimator.h"

#include <string>

// The game's skeleton animator: starts its first clip at construction, is advanced only by its
// owner and never moves its mesh by a clip's root movement (movement comes from movement
// controllers only).
class GameSkeletonAnimator : public wk::SkeletonAnimator {
public:
    GameSkeletonAnimator(wk::AnimationSet* animationSet, const wk::Skeleton* skeleton, const std::string& firstClipName);
};
