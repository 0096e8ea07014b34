#include "platform/image/Image.h"
#include "platform/scene/Material.h"
#include "platform/scene/SplatCoverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace wk;

namespace {

// Layers a bilinear sample at (u, v) reads from mip levels 0 up to the blend map's cap, where a
// level's texel has weight when any texel of its block has.
unsigned sampledLayers(const Image& map, double u, double v) {
    unsigned layers = 0;
    for (int level = 0; level <= TerrainSplat::kBlendMaxLevel; ++level) {
        const int block = 1 << level;
        const int w = map.width() / block, h = map.height() / block;
        const int tx = static_cast<int>(std::floor(u * w - 0.5)), ty = static_cast<int>(std::floor(v * h - 0.5));
        for (int y = ty; y <= ty + 1; ++y) {
            for (int x = tx; x <= tx + 1; ++x) {
                const int cx = std::clamp(x, 0, w - 1), cy = std::clamp(y, 0, h - 1);
                for (int by = 0; by < block; ++by) {
                    for (int bx = 0; bx < block; ++bx) {
                        const std::uint32_t p = map.getPixel32(cx * block + bx, cy * block + by);
                        for (int k = 0; k < 3; ++k)
                            if ((p >> (16 - 8 * k)) & 0xFFu) layers |= 1u << k;
                    }
                }
            }
        }
    }
    return layers;
}

}  // namespace

TEST(SplatCoverage, ReportsEveryLayerASampleInTheRectangleReads) {
    // Red a little everywhere, green in one texel, blue in a strip along the right edge.
    Image map(64, 32, false, 0xFF010000u);
    map.setPixel32(40, 20, 0xFF01FF00u);
    for (int y = 0; y < 32; ++y) map.setPixel32(63, y, 0xFF0100FFu);
    const SplatCoverage coverage(map);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-0.05, 1.05);
    std::uniform_real_distribution<double> size(0.0, 0.2);
    int withoutGreen = 0;
    for (int n = 0; n < 400; ++n) {
        const double u0 = at(random), v0 = at(random);
        const double u1 = u0 + size(random), v1 = v0 + size(random);
        const unsigned reported = coverage.layersIn(u0, v0, u1, v1);
        unsigned sampled = 0;
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; j <= 16; ++j)
                sampled |= sampledLayers(map, u0 + (u1 - u0) * i / 16, v0 + (v1 - v0) * j / 16);
        EXPECT_EQ(reported & sampled, sampled) << u0 << " " << v0 << " " << u1 << " " << v1;
        EXPECT_TRUE(reported & 1u);
        if (!(reported & 2u)) ++withoutGreen;
    }
    // Most rectangles lie far from the one green texel and are told so.
    EXPECT_GT(withoutGreen, 200);
}

TEST(SplatCoverage, LayersByChannelAndMapsItCannotBound) {
    Image map(16, 16, false, 0xFF000000u);
    map.setPixel32(0, 0, 0xFF0000FFu);     // blue: layer 2, top-left
    map.setPixel32(15, 15, 0xFF00FF00u);   // green: layer 1, bottom-right
    const SplatCoverage coverage(map);
    struct Case {
        double u0, v0, u1, v1;
        unsigned layers;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.05, 0.05, 0x4u},
        {0.95, 0.95, 1.0, 1.0, 0x2u},
        {0.0, 0.0, 1.0, 1.0, 0x6u},
        {1.0, 1.0, 0.95, 0.95, 0x2u},  // corners in either order
    };
    for (const Case& c : cases) EXPECT_EQ(coverage.layersIn(c.u0, c.v0, c.u1, c.v1), c.layers) << c.u0 << " " << c.v0;
    // Odd sides: mip texels do not average aligned blocks, so every layer may show.
    const Image odd(15, 16, false, 0xFF000000u);
    EXPECT_EQ(SplatCoverage(odd).layersIn(0.0, 0.0, 0.1, 0.1), SplatCoverage::kAllLayers);
}
