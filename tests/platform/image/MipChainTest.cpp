#include "platform/image/MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Even sides average 2 x 2 blocks per channel (rounding half up); odd and 1-wide sides sample
// bilinearly at the smaller pixel's centre, as a linear half-size blit does.
TEST(MipChain, HalvesAsALinearBlit) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::uint32_t> pixels;
        int outWidth, outHeight;
        std::vector<std::uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"2x2 block, each channel apart, half rounds up", 2, 2,
         {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x01020304u}, 1, 1, {0x40404101u}},
        {"4x2 keeps its blocks apart", 4, 2,
         {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u}, 2, 1,
         {0xFFFFFFFFu, 0xFF000000u}},
        {"1x4 column: 1 wide stays 1 wide", 1, 4, {0xFF000000u, 0xFF0000FFu, 0xFF00FF00u, 0xFF00FF00u}, 1, 2,
         {0xFF000080u, 0xFF00FF00u}},
        // 3 -> 1: the centre sample falls on the middle pixel.
        {"3x3 odd sides take the middle", 3, 3,
         {0, 0, 0, 0, 0xFF336699u, 0, 0, 0, 0}, 1, 1, {0xFF336699u}},
        {"1x1 stays", 1, 1, {0x12345678u}, 1, 1, {0x12345678u}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> out;
        int w = 0, h = 0;
        wk::MipChain::halve(c.pixels.data(), c.width, c.height, out, w, h);
        EXPECT_EQ(w, c.outWidth) << c.what;
        EXPECT_EQ(h, c.outHeight) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
    EXPECT_EQ(wk::MipChain::levelsBelow(256, 256), 8);
    EXPECT_EQ(wk::MipChain::levelsBelow(300, 20), 8);  // the long side sets the count
    EXPECT_EQ(wk::MipChain::levelsBelow(1, 1), 0);
}

// 5 -> 2: the two samples sit at 0.75 and 3.25, between pixels.
TEST(MipChain, OddSidesWeighTheirNeighbours) {
    const std::vector<std::uint32_t> row = {0xFF000000u, 0xFF000064u, 0xFF0000C8u, 0xFF000064u, 0xFF000000u};
    std::vector<std::uint32_t> out;
    int w = 0, h = 0;
    wk::MipChain::halve(row.data(), 5, 1, out, w, h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(out[0], 0xFF00004Bu);  // 0.25 * 0 + 0.75 * 100
    EXPECT_EQ(out[1], 0xFF00004Bu);  // 0.75 * 100 + 0.25 * 0
}

}  // namespace
