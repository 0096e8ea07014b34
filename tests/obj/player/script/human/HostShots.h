#pragma once

#include "platform/core/Clock.h"
#include "platform/host/Host.h"
#include "platform/image/Image.h"
#include "utils/QORUtils.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace humantest {

// The 800 × 480 desktop host the human host tests run on, headless under the offscreen driver, with
// the runtime clock reading `now` (the caller's, advanced by its frames).
inline std::unique_ptr<wk::Host> makeHumanTestHost(const std::int64_t& now) {
    QORUtils::resetForTest();
    wk::Clock::setRuntimeSource([&now] { return now; });
    wk::HostOptions o;
    o.headless = true;
    o.width = 800;
    o.height = 480;
    return std::make_unique<wk::Host>(o);
}

// Pixels that differ between two shots inside a box.
inline int differing(const wk::Image& a, const wk::Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width(), x1); ++x)
            n += (a.getPixel(x, y) & 0xFFFFFF) != (b.getPixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return n;
}

}  // namespace humantest
