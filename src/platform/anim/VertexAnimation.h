#pragma once

#include "platform/anim/AnimationNode.h"
#include "platform/anim/ClipState.h"
#include "platform/anim/ClipTiming.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace wk {

class Geometry;

// A clip of whole-geometry frames (morph targets with the target's layout), blended linearly.
class VertexClipNode : public AnimationNode {
public:
    VertexClipNode() = default;
    explicit VertexClipNode(std::string name) : AnimationNode(std::move(name)) {}

    bool looping = false;
    bool joinLastFrame = false;

    void addFrame(std::shared_ptr<const Geometry> frame, std::uint32_t duration);
    // Replaces the geometry of frame i (its duration stays); false for no such frame.
    bool setFrame(std::size_t i, std::shared_ptr<const Geometry> frame);
    const std::vector<std::shared_ptr<const Geometry>>& frames() const { return frames_; }
    double totalDuration() const { return timing_.total(); }
    bool locate(double position, ClipTiming::Segment& out) const {
        return timing_.locate(position, looping, joinLastFrame, out);
    }

    std::unique_ptr<AnimationState> createState(AnimatorBase& animator) override;

private:
    std::vector<std::shared_ptr<const Geometry>> frames_;
    std::vector<std::uint32_t> durations_;
    ClipTiming timing_;
};

using VertexClipState = ClipState<VertexClipNode>;

}  // namespace wk
