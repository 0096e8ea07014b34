#pragma once

#include "platform/anim/UVAnimator.h"

#include <string>

// The game's UV animator: starts its first clip at construction and is advanced only by its
// owner, 40 ms per tick.
class GameUVAnimator : public wk::UVAnimator {
public:
    GameUVAnimator(wk::AnimationSet* animationSet, const std::string& firstClipName);
};
