#pragma once

#include "platform/anim/AnimationNode.h"
#include "platform/anim/ClipState.h"

#include <cstdint>
#include <vector>

namespace wk {

// One key of a UV clip: offset, scale and rotation (degrees) of the texture coordinates, held
// for duration milliseconds while blending toward the next key.
struct UVFrame {
    double offsetU = 0.0;
    double offsetV = 0.0;
    double scaleU = 1.0;
    double scaleV = 1.0;
    double rotation = 0.0;
    std::uint32_t duration = 0;
};

// A named list of UV keys played in order. The clip's length is the sum of the durations, so
// the last key (usually lasting 0) is where the clip ends and, looping, starts again; with
// joinLastFrame the last key's duration blends it back into the first.
class UVClipNode : public AnimationNode {
public:
    UVClipNode() = default;
    explicit UVClipNode(std::string name, std::vector<UVFrame> keys = {}, bool loop = true)
        : AnimationNode(std::move(name)), frames(std::move(keys)), looping(loop) {}

    std::vector<UVFrame> frames;
    bool looping = true;
    bool joinLastFrame = false;

    double totalDuration() const;
    // The interpolated transform at clip position t (wrapped when looping, else clamped).
    UVFrame sample(double t) const;

    std::unique_ptr<AnimationState> createState(AnimatorBase& animator) override;
};

using UVClipState = ClipState<UVClipNode>;

}  // namespace wk
