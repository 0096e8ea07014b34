/*
 * Shrinks a pixel level to half size on the CPU. halve() works out the new sides, then takes an
 * integer path when both source sides are even and a floating-point bilinear path otherwise.
 * levelsBelow() applies the same side rule, so its result is the number of halve() calls needed to
 * reach 1 x 1.
 */
#include "platform/image/MipChain.h"

#include <algorithm>
#include <cmath>

namespace wk {

namespace {

// Where a destination index samples its source axis: two taps and the second one's weight.
struct Tap {
    int first;
    int second;
    float weight;
};

// u is the destination pixel's centre in source coordinates. From 5 to 2 pixels, index 0 gives u =
// 0.75 (taps 0 and 1, weight 0.75) and index 1 gives 3.25 (taps 3 and 4, weight 0.25). With a
// source of 1 both taps clamp to 0.
Tap tap(int i, int source, int dest) {
    const float u = (static_cast<float>(i) + 0.5f) * static_cast<float>(source) / static_cast<float>(dest) - 0.5f;
    const float floorU = std::floor(u);
    const int i0 = static_cast<int>(floorU);
    return {std::clamp(i0, 0, source - 1), std::clamp(i0 + 1, 0, source - 1), u - floorU};
}

// The four channels of 2 x 2 pixels averaged, rounding half up, two channels per lane.
std::uint32_t average4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    constexpr std::uint32_t kMask = 0x00FF00FFu;
    // Each channel has a 16-bit lane, and its sum is at most 4 * 255 + 2 = 1022, so nothing
    // carries into the neighbour. The added 2 is half the divisor: 1, 2, 2, 2 sum to 7, and 9 >> 2
    // gives 2.
    const std::uint32_t low = (a & kMask) + (b & kMask) + (c & kMask) + (d & kMask) + 0x00020002u;
    const std::uint32_t high =
        ((a >> 8) & kMask) + ((b >> 8) & kMask) + ((c >> 8) & kMask) + ((d >> 8) & kMask) + 0x00020002u;
    return ((low >> 2) & kMask) | (((high >> 2) & kMask) << 8);
}

}  // namespace

int MipChain::levelsBelow(int width, int height) {
    int levels = 0;
    // 5 x 3 goes to 2 x 1 and then 1 x 1, so the result is 2; a 1 x 1 level gives 0.
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

void MipChain::halve(const std::uint32_t* pixels, int width, int height, std::vector<std::uint32_t>& out,
                     int& outWidth, int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    // The source is read after this resize, so pixels must not point into out.
    out.resize(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight));
    const auto at = [pixels, width](int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    };
    // With even sides each centre falls midway between two source pixels on both axes (u = 0.5 for
    // index 0), so all four weights are equal and a plain average is enough.
    if (width % 2 == 0 && height % 2 == 0) {
        for (int y = 0; y < outHeight; ++y) {
            std::uint32_t* row = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(outWidth);
            for (int x = 0; x < outWidth; ++x)
                row[x] = average4(at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1));
        }
        return;
    }
    // Odd sides (and 1-wide ones) take the general bilinear form.
    for (int y = 0; y < outHeight; ++y) {
        const Tap ty = tap(y, height, outHeight);
        for (int x = 0; x < outWidth; ++x) {
            const Tap tx = tap(x, width, outWidth);
            const std::uint32_t p00 = at(tx.first, ty.first), p10 = at(tx.second, ty.first);
            const std::uint32_t p01 = at(tx.first, ty.second), p11 = at(tx.second, ty.second);
            std::uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const auto c = [shift](std::uint32_t p) { return static_cast<float>((p >> shift) & 0xFFu); };
                const float top = c(p00) + (c(p10) - c(p00)) * tx.weight;
                const float bottom = c(p01) + (c(p11) - c(p01)) * tx.weight;
                const float v = top + (bottom - top) * ty.weight;
                // Adding 0.5 before the truncating cast rounds to nearest, and the clamp keeps
                // 255.5 from spilling into the next channel.
                result |= static_cast<std::uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)) << shift;
            }
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(outWidth) + static_cast<std::size_t>(x)] = result;
        }
    }
}

}  // namespace wk
