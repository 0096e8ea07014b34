#pragma once

#include "platform/anim/AnimationNode.h"
#include "platform/anim/ClipState.h"
#include "platform/anim/ClipTiming.h"

#include <cstdint>
#include <vector>

namespace wk {

// One cell of a sprite sheet: drawn as uv' = uv * scale + offset on sheet `mapID`.
struct SpriteSheetFrame {
    double offsetU = 0.0;
    double offsetV = 0.0;
    double scaleU = 1.0;
    double scaleV = 1.0;
    std::uint32_t mapID = 0;
};

// A clip of sheet cells, each shown whole for its duration (no blending between cells).
class SpriteSheetClipNode : public AnimationNode {
public:
    SpriteSheetClipNode() = default;
    explicit SpriteSheetClipNode(std::string name) : AnimationNode(std::move(name)) {}

    bool looping = false;

    void addFrame(const SpriteSheetFrame& frame, std::uint32_t duration);
    const std::vector<SpriteSheetFrame>& frames() const { return frames_; }
    const std::vector<std::uint32_t>& durations() const { return durations_; }
    double totalDuration() const { return timing_.total(); }
    // The cell shown at a clip position; none without frames.
    const SpriteSheetFrame* frameAt(double position) const;

    std::unique_ptr<AnimationState> createState(AnimatorBase& animator) override;

private:
    std::vector<SpriteSheetFrame> frames_;
    std::vector<std::uint32_t> durations_;
    ClipTiming timing_;
};

using SpriteSheetClipState = ClipState<SpriteSheetClipNode>;

}  // namespace wk
