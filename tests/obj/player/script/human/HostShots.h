#pragma once

#include "platform/image/Image.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace humantest {

// Pixels that differ between two shots inside a box.
inline int differing(const wk::Image& a, const wk::Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(a.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(a.width(), x1); ++x)
            n += (a.getPixel(x, y) & 0xFFFFFF) != (b.getPixel(x, y) & 0xFFFFFF) ? 1 : 0;
    return n;
}

}  // namespace humantest
