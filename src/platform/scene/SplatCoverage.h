#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace wk {

class Image;

// Which splat layers a terrain's blend map can give weight to over a texture-coordinate
// rectangle, as the renderer samples it: bilinear, from the mip levels up to
// TerrainSplat::kBlendMaxLevel. Answers err towards more layers, never fewer.
class SplatCoverage {
public:
    static constexpr unsigned kAllLayers = 0x7;

    explicit SplatCoverage(const Image& blend);

    // Bit k set: layer k (the blend map's red, green, blue) may weigh in somewhere in
    // [u0, u1] x [v0, v1]; v runs down the image's rows.
    unsigned layersIn(double u0, double v0, double u1, double v1) const;

private:
    int width_ = 0;
    int height_ = 0;
    bool exact_ = false;  // power-of-two sides: mip texels average aligned blocks
    // Per channel, (width + 1) x (height + 1) prefix counts of texels with any weight.
    std::array<std::vector<std::uint32_t>, 3> counts_;
};

}  // namespace wk
