/*
 * Turns frame durations into running start times, then finds the two frames a clip position lies
 * between and the fraction of the way from one to the other. derive has to run before locate,
 * which returns false while there are no frames.
 */
#include "platform/anim/ClipTiming.h"

#include <algorithm>
#include <cmath>

namespace wk {

void ClipTiming::derive(std::span<const std::uint32_t> durations, std::size_t frameCount) {
    starts_.resize(frameCount);
    lengths_.resize(frameCount);
    double t = 0.0;
    for (std::size_t i = 0; i < frameCount; ++i) {
        starts_[i] = t;
        lengths_[i] = i < durations.size() ? durations[i] : 0.0;
        t += lengths_[i];
    }
    total_ = t;
}

bool ClipTiming::locate(double position, bool looping, bool join, Segment& out) const {
    const std::size_t n = starts_.size();
    if (n == 0) return false;
    const std::size_t last = n - 1;
    // Holding the last frame is the default answer that the early returns below leave in place.
    out = Segment{last, last, 0.0};
    if (total_ <= 0.0 || std::isnan(position)) return true;
    if (looping) {
        position = std::fmod(position, total_);
        // fmod keeps the sign: -100 in a clip of 300 stays -100 and becomes 200 here.
        if (position < 0.0) position += total_;
        if (!std::isfinite(position)) return true;
    } else if (position >= total_) {
        return true;
    } else if (position < 0.0) {
        position = 0.0;
    }
    // The last key at or before the position: zero-length segments share their start with the
    // next key, so they are passed over.
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), position);
    // The first start is 0 and the position is not negative, so the index cannot fall below 0.
    // With durations 100, 0, 200 the starts are 0, 100, 100; position 150 finds frame 2 and k = 50
    // / 200 = 0.25.
    const std::size_t i = static_cast<std::size_t>(it - starts_.begin()) - 1;
    const double d = lengths_[i];
    if (i == last && (!join || d <= 0.0)) return true;
    out.from = i;
    out.to = i == last ? 0 : i + 1;
    out.k = d > 0.0 ? (position - starts_[i]) / d : 0.0;
    return true;
}

}  // namespace wk
