#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wk {

// The key times of a keyframed clip: frame i starts at the sum of the durations before it, and
// the total is the sum over the frames held. Shared by every clip kind.
class ClipTiming {
public:
    // Where a clip position falls: blend frame `from` toward frame `to` by k (from == to, k = 0
    // when a frame is held).
    struct Segment {
        std::size_t from = 0;
        std::size_t to = 0;
        double k = 0.0;
    };

    // Durations past the frame count are ignored; missing ones count as 0.
    void derive(std::span<const std::uint32_t> durations, std::size_t frameCount);
    double total() const { return total_; }
    std::size_t frameCount() const { return starts_.size(); }

    // Looping positions wrap, others clamp to [0, total]. A segment of duration 0 is passed at
    // once; a clip of total 0 holds its last frame. With join, the last frame's duration blends
    // it back into the first. False when there are no frames.
    bool locate(double position, bool looping, bool join, Segment& out) const;

private:
    std::vector<double> starts_;
    std::vector<double> lengths_;
    double total_ = 0.0;
};

}  // namespace wk
