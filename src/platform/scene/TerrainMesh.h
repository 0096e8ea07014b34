#pragma once

#include "platform/scene/Mesh.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace wk {

class Geometry;
class Image;

// An ARGB32 height map: width x height pixels, row-major from the top row.
struct HeightMapPixels {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> pixels;
};

// A height-map terrain centred on its origin, (segmentsW + 1) x (segmentsH + 1) vertices.
// Each vertex (i, j) takes the pixel nearest (i / segW * (mapW - 1), j / segH * (mapH - 1));
// e = R << 16 | G << 8 | B clamped to [minElevation, maxElevation] gives
// y = (e - min) / (max - min) * height. Row 0 lies at z = -depth / 2. Each grid cell is split
// along its (i, j)-(i+1, j+1) diagonal; height queries interpolate within those triangles.
// A splatted terrain's cells are grouped into parts by the layers its blend map (read once, here)
// gives weight to.
class TerrainMesh : public Mesh {
public:
    TerrainMesh(Material* material, const HeightMapPixels& map, MaterialSetting* setting,
                double width, double height, double depth, int segmentsW, int segmentsH,
                std::uint32_t maxElevation = 0xFFFFFF, std::uint32_t minElevation = 0,
                bool smooth = false, SceneOwner* owner = nullptr);
    ~TerrainMesh() override;

    // The pixels of an image as a height map (a view: the image must outlive the call).
    static HeightMapPixels heightMapOf(const Image& image);

    // Height in the local frame at local (x, z); NaN outside (a point exactly on an edge is
    // outside).
    double heightAt(double x, double z) const;
    // Scene height under scene (x, z), for terrains that are moved and scaled but not tilted.
    double sceneHeightAt(double x, double z) const;

    double width() const { return width_; }
    double height() const { return height_; }
    double depth() const { return depth_; }
    int segmentsW() const { return segW_; }
    int segmentsH() const { return segH_; }

private:
    // With a splat blend map: the cells grouped into one part per set of layers their weights
    // reach (SubGeometry::splatLayers), so each part samples only those.
    void splitBySplatLayers(const Material* material, const MaterialSetting* setting);
    double vertexHeight(int i, int j) const { return heights_[static_cast<std::size_t>(j * (segW_ + 1) + i)]; }
    std::unique_ptr<Geometry> ownGeometry_;
    std::vector<double> heights_;
    double width_, height_, depth_;
    int segW_, segH_;
};

}  // namespace wk
