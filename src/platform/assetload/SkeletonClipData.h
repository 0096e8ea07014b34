#pragma once

#include "platform/scene/Skeleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wk {

// A skeleton clip as a model file holds it: full poses at whole-millisecond keys. durations[i]
// is the time from frame i to frame i + 1; the last is 0. The animation system builds its clip
// nodes from this.
struct SkeletonClipData {
    std::string name;
    bool looping = false;
    std::vector<SkeletonPose> frames;
    std::vector<std::uint32_t> durations;

    std::uint64_t totalDuration() const {
        std::uint64_t t = 0;
        for (const std::uint32_t d : durations) t += d;
        return t;
    }
};

}  // namespace wk
