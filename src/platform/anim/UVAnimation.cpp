/*
 * Samples a UV clip by walking its keys and adding up durations on each call, so edits to the
 * public frames take effect without a notification.
 */
#include "platform/anim/UVAnimation.h"

#include <cmath>

namespace wk {

double UVClipNode::totalDuration() const {
    double total = 0.0;
    for (const UVFrame& f : frames) total += f.duration;
    return total;
}

UVFrame UVClipNode::sample(double t) const {
    if (frames.empty()) return {};
    const double total = totalDuration();
    if (total <= 0.0 || std::isnan(t)) return frames.back();
    if (looping) {
        t = std::fmod(t, total);
        // fmod keeps the sign: with a total of 400, t = -100 stays -100 and becomes 300 here.
        if (t < 0.0) t += total;
    } else if (t <= 0.0) {
        t = 0.0;
    } else if (t >= total) {
        return frames.back();
    }
    double start = 0.0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const UVFrame& a = frames[i];
        // Passing zero durations also avoids dividing by them below. With durations 100, 0, 300, 0
        // and t = 250, the third key is reached with start 100 and k = 0.5.
        if (a.duration == 0 || t >= start + a.duration) {
            start += a.duration;
            continue;
        }
        const bool last = i + 1 == frames.size();
        if (last && !joinLastFrame) return a;
        const UVFrame& b = last ? frames.front() : frames[i + 1];
        const double k = (t - start) / a.duration;
        auto mix = [k](double x, double y) { return x + (y - x) * k; };
        UVFrame out;
        out.offsetU = mix(a.offsetU, b.offsetU);
        out.offsetV = mix(a.offsetV, b.offsetV);
        out.scaleU = mix(a.scaleU, b.scaleU);
        out.scaleV = mix(a.scaleV, b.scaleV);
        out.rotation = mix(a.rotation, b.rotation);
        out.duration = a.duration;
        return out;
    }
    // A tiny negative t can round up to total when wrapped, and then no key contains it.
    return frames.back();
}

std::unique_ptr<AnimationState> UVClipNode::createState(AnimatorBase& animator) {
    return std::make_unique<UVClipState>(animator, shared_from_this());
}

}  // namespace wk
