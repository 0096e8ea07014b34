#pragma once

#include "platform/anim/SpriteSheetAnimator.h"

#include <cstdint>
#include <memory>
#include <string>

// The game's sprite-sheet animator: starts its first clip at construction, advanced only by its
// owner.
class GameSheetAnimator : public wk::SpriteSheetAnimator {
public:
    GameSheetAnimator(wk::AnimationSet* animationSet, const std::string& firstClipName);

    // A clip of 40 ms cells over mapCount sheets of cols x rows cells, numbered sheet by sheet,
    // row by row from the top, left to right, from `from` up to (not including) `to`. A `to` of
    // 0, below `from` or past the last cell means the last cell; a `from` past it fails.
    static std::shared_ptr<wk::SpriteSheetClipNode> generateSpriteSheetClipNode(const std::string& animID,
                                                                                std::uint32_t cols, std::uint32_t rows,
                                                                                std::uint32_t mapCount = 1,
                                                                                std::uint32_t from = 0,
                                                                                std::uint32_t to = 0);
};
