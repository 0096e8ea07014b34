/*
 * Turns a height map into a grid mesh and answers height queries on the same surface. The
 * constructor samples the map into heights_, optionally smooths it, builds vertices and triangles
 * from it and, when a splat blend map is present, regroups the cells into parts by layer set.
 * Height queries read heights_ and not the geometry, so the regrouping does not affect them; they
 * must split a cell along the same diagonal as the index buffer to match what is drawn.
 */
#include "platform/scene/TerrainMesh.h"

#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Material.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/SplatCoverage.h"
#include "platform/scene/Texture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace wk {

TerrainMesh::TerrainMesh(Material* material, const HeightMapPixels& map, MaterialSetting* setting,
                         double width, double height, double depth, int segmentsW, int segmentsH,
                         std::uint32_t maxElevation, std::uint32_t minElevation, bool smooth,
                         SceneOwner* owner)
    : Mesh(nullptr, material, setting, owner),
      width_(width), height_(height), depth_(depth), segW_(segmentsW), segH_(segmentsH) {
    if (segW_ < 1 || segH_ < 1) {
        throw PlatformError("terrain needs at least one segment each way, got " + std::to_string(segW_) +
                            " x " + std::to_string(segH_));
    }
    if (map.width < 1 || map.height < 1 ||
        map.pixels.size() < static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height)) {
        throw PlatformError("terrain height map is " + std::to_string(map.width) + " x " +
                            std::to_string(map.height) + " with " + std::to_string(map.pixels.size()) +
                            " pixels");
    }
    // The two limits may come in either order; sorting them keeps hi - lo from wrapping in
    // unsigned arithmetic and gives clamp a valid range.
    const std::uint32_t lo = std::min(minElevation, maxElevation);
    const std::uint32_t hi = std::max(minElevation, maxElevation);
    const double range = static_cast<double>(hi - lo);

    const int vw = segW_ + 1;
    const int vh = segH_ + 1;
    heights_.resize(static_cast<std::size_t>(vw) * static_cast<std::size_t>(vh));
    for (int j = 0; j < vh; ++j) {
        // The last vertex row maps exactly to the last pixel row, so the index stays in range:
        // with 4 segments and 9 pixel rows, j = 0..4 reads rows 0, 2, 4, 6 and 8.
        const int py = static_cast<int>(std::lround(static_cast<double>(j) / segH_ * (map.height - 1)));
        for (int i = 0; i < vw; ++i) {
            const int px = static_cast<int>(std::lround(static_cast<double>(i) / segW_ * (map.width - 1)));
            const std::uint32_t argb =
                map.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(map.width) +
                           static_cast<std::size_t>(px)];
            // The mask drops alpha. With limits 100 and 300 and height_ 50, a pixel value of 150
            // gives 50 / 200 * 50 = 12.5; equal limits give a flat terrain at 0 instead of a
            // division by zero.
            const std::uint32_t e = std::clamp(argb & 0xFFFFFFu, lo, hi);
            heights_[static_cast<std::size_t>(j * vw + i)] =
                range > 0.0 ? static_cast<double>(e - lo) / range * height_ : 0.0;
        }
    }
    if (smooth) {
        // One pass of averaging with the four neighbours softens map steps.
        std::vector<double> src = heights_;
        // Reading from the copy keeps already averaged vertices out of later averages. Neighbours
        // off the grid are skipped, so a corner divides by 3, an edge by 4 and the interior by 5.
        for (int j = 0; j < vh; ++j) {
            for (int i = 0; i < vw; ++i) {
                double sum = 0.0;
                int count = 0;
                const int di[5] = {0, -1, 1, 0, 0};
                const int dj[5] = {0, 0, 0, -1, 1};
                for (int k = 0; k < 5; ++k) {
                    const int ii = i + di[k], jj = j + dj[k];
                    if (ii < 0 || jj < 0 || ii >= vw || jj >= vh) continue;
                    sum += src[static_cast<std::size_t>(jj * vw + ii)];
                    ++count;
                }
                heights_[static_cast<std::size_t>(j * vw + i)] = sum / count;
            }
        }
    }

    ownGeometry_ = std::make_unique<Geometry>();
    SubGeometry& g = ownGeometry_->addPart();
    g.positions.reserve(heights_.size());
    g.uv0.reserve(heights_.size());
    for (int j = 0; j < vh; ++j) {
        for (int i = 0; i < vw; ++i) {
            const double x = -width_ * 0.5 + width_ * i / segW_;
            const double z = -depth_ * 0.5 + depth_ * j / segH_;
            g.positions.emplace_back(static_cast<float>(x), static_cast<float>(vertexHeight(i, j)),
                                     static_cast<float>(z));
            g.uv0.emplace_back(static_cast<float>(i) / segW_, static_cast<float>(j) / segH_);
        }
    }
    g.indices.reserve(static_cast<std::size_t>(segW_) * static_cast<std::size_t>(segH_) * 6);
    // Each cell adds six indices in row order, so cell c starts at index c * 6; splitBySplatLayers
    // depends on that layout.
    for (int j = 0; j < segH_; ++j) {
        for (int i = 0; i < segW_; ++i) {
            const auto v00 = static_cast<std::uint32_t>(j * vw + i);
            const auto v10 = v00 + 1;
            const auto v01 = v00 + static_cast<std::uint32_t>(vw);
            const auto v11 = v01 + 1;
            // Both triangles face +y; the split runs from (i, j) to (i + 1, j + 1).
            g.indices.insert(g.indices.end(), {v00, v01, v11, v00, v11, v10});
        }
    }
    // Must precede the split, which copies normals and tangents that nothing above fills in.
    ownGeometry_->commit(true, true);
    splitBySplatLayers(material, setting);
    // Set last because the split may replace ownGeometry_; a pointer taken earlier would dangle.
    setGeometry(ownGeometry_.get());
}

void TerrainMesh::splitBySplatLayers(const Material* material, const MaterialSetting* setting) {
    const TerrainSplat* splat = setting && setting->splat     ? &*setting->splat
                                : material && material->splat ? &*material->splat
                                                              : nullptr;
    if (!splat || !splat->blend || !splat->blend->image()) return;
    const SplatCoverage coverage(*splat->blend->image());
    const auto cells = static_cast<std::size_t>(segW_) * static_cast<std::size_t>(segH_);
    std::vector<unsigned> cellLayers(cells);
    unsigned masks = 0;  // bit m: some cell shows exactly the layers of m
    for (int j = 0; j < segH_; ++j) {
        for (int i = 0; i < segW_; ++i) {
            const unsigned layers = coverage.layersIn(static_cast<double>(i) / segW_, static_cast<double>(j) / segH_,
                                                      static_cast<double>(i + 1) / segW_,
                                                      static_cast<double>(j + 1) / segH_);
            cellLayers[static_cast<std::size_t>(j) * static_cast<std::size_t>(segW_) + static_cast<std::size_t>(i)] = layers;
            masks |= 1u << layers;
        }
    }
    SubGeometry& whole = ownGeometry_->part(0);
    // A single bit means that all cells share one layer set, so the grid stays whole: masks = 32
    // gives countr_zero 5, binary 101, the first and third layers.
    if ((masks & (masks - 1)) == 0) {
        whole.splatLayers = static_cast<unsigned>(std::countr_zero(masks));
        return;
    }
    // One part per set of layers; the cells keep their order and the normals of the whole grid.
    auto split = std::make_unique<Geometry>();
    // Maps a grid vertex to its index in the current part, -1 while not yet copied. A vertex on
    // the border between groups is copied into each part that uses it.
    std::vector<std::int64_t> remap(whole.vertexCount());
    for (unsigned layers = 0; layers <= SplatCoverage::kAllLayers; ++layers) {
        if (!(masks & (1u << layers))) continue;
        SubGeometry& part = split->addPart();
        part.splatLayers = layers;
        std::fill(remap.begin(), remap.end(), -1);
        for (std::size_t c = 0; c < cells; ++c) {
            if (cellLayers[c] != layers) continue;
            for (std::size_t k = 0; k < 6; ++k) {
                const std::uint32_t v = whole.indices[c * 6 + k];
                if (remap[v] < 0) {
                    remap[v] = static_cast<std::int64_t>(part.positions.size());
                    part.positions.push_back(whole.positions[v]);
                    part.normals.push_back(whole.normals[v]);
                    part.tangents.push_back(whole.tangents[v]);
                    part.uv0.push_back(whole.uv0[v]);
                }
                part.indices.push_back(static_cast<std::uint32_t>(remap[v]));
            }
        }
        part.commit();
    }
    ownGeometry_ = std::move(split);
}

// Defined where Geometry is a complete type, which unique_ptr needs to delete it.
TerrainMesh::~TerrainMesh() = default;

HeightMapPixels TerrainMesh::heightMapOf(const Image& image) {
    const std::size_t n = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height());
    return {image.width(), image.height(), {image.pixels(), n}};
}

double TerrainMesh::heightAt(double x, double z) const {
    const double hw = width_ * 0.5;
    const double hd = depth_ * 0.5;
    // Written as a negated test so that a NaN coordinate also counts as outside.
    if (!(x > -hw && x < hw && z > -hd && z < hd)) return std::numeric_limits<double>::quiet_NaN();
    const double fx = (x + hw) / width_ * segW_;
    const double fz = (z + hd) / depth_ * segH_;
    // Guards against rounding that lifts a point just inside the far edge to cell segW_.
    const int i = std::min(static_cast<int>(std::floor(fx)), segW_ - 1);
    const int j = std::min(static_cast<int>(std::floor(fz)), segH_ - 1);
    const double u = fx - i;
    const double v = fz - j;
    const double h00 = vertexHeight(i, j), h10 = vertexHeight(i + 1, j);
    const double h01 = vertexHeight(i, j + 1), h11 = vertexHeight(i + 1, j + 1);
    // v >= u is the triangle (v00, v01, v11). With h00 = 0, h10 = 10, h01 = 20 and h11 = 40, the
    // point u = 0.25, v = 0.75 gives 0 + 15 + 5 = 20; on the diagonal both formulas agree.
    if (v >= u) return h00 + v * (h01 - h00) + u * (h11 - h01);
    return h00 + u * (h10 - h00) + v * (h11 - h10);
}

double TerrainMesh::sceneHeightAt(double x, double z) const {
    // Without tilt, local x and z do not depend on the scene y, so 0 serves here.
    const glm::dvec4 local = inverseSceneTransform() * glm::dvec4(x, 0.0, z, 1.0);
    const double h = heightAt(local.x, local.z);
    if (std::isnan(h)) return h;
    return (sceneTransform() * glm::dvec4(local.x, h, local.z, 1.0)).y;
}

}  // namespace wk
