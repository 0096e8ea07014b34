#pragma once

#include "platform/anim/VertexAnimator.h"

#include <string>

// The game's vertex animator: starts its first clip at construction, advanced only by its owner.
class GameVertexAnimator : public wk::VertexAnimator {
public:
    GameVertexAnimator(wk::AnimationSet* animationSet, const std::string& firstClipName);
};
