#pragma once

#include "platform/image/Image.h"

#include <algorithm>
#include <limits>

namespace shots {

// Pixels whose colour differs between two shots, inside a box (the whole shot by default).
inline int differing(const wk::Image& a, const wk::Image& b, int x0 = 0, int y0 = 0,
                     int x1 = std::numeric_limits<int>::max(), int y1 = std::numeric_limits<int>::max()) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min({a.height(), b.height(), y1}); ++y)
        for (int x = std::max(0, x0); x < std::min({a.width(), b.width(), x1}); ++x)
            n += (a.getPixel(x, y) & 0xFFFFFF) != (b.getPixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return n;
}

}  // namespace shots
