/*
 * Starts the animator on its first clip, and builds clips by turning a run of grid cells into
 * frames whose UV offset and scale select one cell of one sheet.
 */
#include "animators/GameSheetAnimator.h"

#include "platform/core/PlatformError.h"

GameSheetAnimator::GameSheetAnimator(wk::AnimationSet* animationSet, const std::string& firstClipName)
    : wk::SpriteSheetAnimator(animationSet) {
    play(firstClipName);
}

std::shared_ptr<wk::SpriteSheetClipNode> GameSheetAnimator::generateSpriteSheetClipNode(
    const std::string& animID, std::uint32_t cols, std::uint32_t rows, std::uint32_t mapCount, std::uint32_t from,
    std::uint32_t to) {
    // Widened before multiplying, so the product of two 32-bit counts cannot overflow.
    const std::uint64_t n = static_cast<std::uint64_t>(cols) * rows;
    if (mapCount < 1) mapCount = 1;
    const std::uint64_t cells = n * mapCount;
    std::uint64_t end = to;
    if (end == 0 || end < from || end > cells) end = cells;
    if (from > end) throw wk::PlatformError("Param 'from' must be lower than the 'to' param.");
    auto clip = std::make_shared<wk::SpriteSheetClipNode>(animID);
    for (std::uint64_t i = from; i < end; ++i) {
        // With 4 columns, 2 rows and i = 13, n is 8 and cell is 5: offsetU = 1/4, offsetV = 1/2,
        // and mapID = 1, the second sheet.
        const std::uint64_t cell = i % n;
        wk::SpriteSheetFrame f;
        f.offsetU = static_cast<double>(cell % cols) / cols;
        f.offsetV = static_cast<double>(cell / cols) / rows;
        f.scaleU = 1.0 / cols;
        f.scaleV = 1.0 / rows;
        f.mapID = static_cast<std::uint32_t>(i / n);
        clip->addFrame(f, 40);
    }
    return clip;
}
