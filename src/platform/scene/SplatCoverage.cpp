#include "platform/scene/SplatCoverage.h"

#include "platform/image/Image.h"
#include "platform/scene/Material.h"

#include <algorithm>
#include <cmath>

namespace wk {

namespace {

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Texels a bilinear sample anywhere in [a, b] reads on an axis of n texels, widened by margin.
void texelSpan(double a, double b, int n, int margin, int& lo, int& hi) {
    lo = static_cast<int>(std::floor(std::min(a, b) * n - 0.5)) - margin;
    hi = static_cast<int>(std::floor(std::max(a, b) * n - 0.5)) + 1 + margin;
    lo = std::clamp(lo, 0, n - 1);
    hi = std::clamp(hi, 0, n - 1);
}

}  // namespace

SplatCoverage::SplatCoverage(const Image& blend)
    : width_(blend.width()), height_(blend.height()),
      exact_(powerOfTwo(blend.width()) && powerOfTwo(blend.height())) {
    if (width_ <= 0 || height_ <= 0 || !exact_) return;
    const auto stride = static_cast<std::size_t>(width_) + 1;
    for (auto& c : counts_) c.assign(stride * (static_cast<std::size_t>(height_) + 1), 0u);
    const std::uint32_t* px = blend.pixels();
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t p = px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                       static_cast<std::size_t>(x)];
            const std::size_t at = (static_cast<std::size_t>(y) + 1) * stride + static_cast<std::size_t>(x) + 1;
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t used = ((p >> (16 - 8 * k)) & 0xFFu) != 0 ? 1u : 0u;
                auto& c = counts_[static_cast<std::size_t>(k)];
                c[at] = used + c[at - 1] + c[at - stride] - c[at - stride - 1];
            }
        }
    }
}

unsigned SplatCoverage::layersIn(double u0, double v0, double u1, double v1) const {
    if (!exact_) return kAllLayers;
    // A texel of mip level L averages an aligned block of 2^L texels a side; a sample there
    // reads within 2 * 2^L texels of what a level-0 sample reads.
    const int margin = 2 << TerrainSplat::kBlendMaxLevel;
    int x0, x1, y0, y1;
    texelSpan(u0, u1, width_, margin, x0, x1);
    texelSpan(v0, v1, height_, margin, y0, y1);
    const auto stride = static_cast<std::size_t>(width_) + 1;
    const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x); };
    unsigned layers = 0;
    for (int k = 0; k < 3; ++k) {
        const auto& c = counts_[static_cast<std::size_t>(k)];
        const std::uint32_t n = c[at(x1 + 1, y1 + 1)] - c[at(x0, y1 + 1)] - c[at(x1 + 1, y0)] + c[at(x0, y0)];
        if (n > 0) layers |= 1u << k;
    }
    return layers;
}

}  // namespace wk
