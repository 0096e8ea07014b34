#include "SceneTestUtil.h"

#include "platform/core/PlatformError.h"
#include "platform/image/Image.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/MaterialSetting.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SplatCoverage.h"
#include "platform/scene/TerrainMesh.h"
#include "platform/scene/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace wk;

TEST(Terrain, BaseTerrainIsFlat) {
    // The base: a 1 x 1 white map, max 16777215, 1024 x 1 x 1024, one segment each way.
    const std::uint32_t white = 0xFFFFFFFF;
    TerrainMesh t(nullptr, {1, 1, {&white, 1}}, nullptr, 1024, 1, 1024, 1, 1);
    for (double x : {-511.0, 0.0, 300.5}) {
        for (double z : {-511.0, 0.0, 511.9}) EXPECT_DOUBLE_EQ(t.heightAt(x, z), 1.0);
    }
}

TEST(Terrain, EdgesAndOutsideAreNaN) {
    const std::uint32_t white = 0xFFFFFFFF;
    TerrainMesh t(nullptr, {1, 1, {&white, 1}}, nullptr, 204800, 4, 204800, 127, 127);
    const double half = 204800 / 2.0;
    EXPECT_TRUE(std::isnan(t.heightAt(half, 0)));   // exactly at half-width is outside
    EXPECT_TRUE(std::isnan(t.heightAt(-half, 0)));
    EXPECT_TRUE(std::isnan(t.heightAt(0, half)));
    EXPECT_TRUE(std::isnan(t.heightAt(half + 1, 0)));
    EXPECT_TRUE(std::isnan(t.heightAt(NAN, 0)));
    EXPECT_DOUBLE_EQ(t.heightAt(half - 0.001, 0), 4.0);
}

TEST(Terrain, HeightMapEncodingAndTriangleInterpolation) {
    // 2 x 2 map on 1 x 1 segments: corners (i, j) take pixels directly; row 0 is at z = -depth/2.
    const std::uint32_t px[4] = {
        0xFF000000,  // (0, 0): 0
        0xFF000064,  // (1, 0): blue 100 -> e = 100
        0xFF000100,  // (0, 1): green 1 -> e = 256
        0xFF010000,  // (1, 1): red 1 -> e = 65536, above max, clamped to 1000
    };
    TerrainMesh t(nullptr, {2, 2, {px, 4}}, nullptr, 100, 10, 100, 1, 1, 1000, 0);
    // Vertex heights: e / 1000 * 10.
    const double h00 = 0.0, h10 = 1.0, h01 = 2.56, h11 = 10.0;
    EXPECT_NEAR(t.heightAt(-49.999, -49.999), h00, 1e-3);
    EXPECT_NEAR(t.heightAt(49.999, -49.999), h10, 1e-3);
    EXPECT_NEAR(t.heightAt(-49.999, 49.999), h01, 1e-3);
    EXPECT_NEAR(t.heightAt(49.999, 49.999), h11, 1e-3);
    // Split along (0,0)-(1,1): below the diagonal (u > v) the far-x triangle is used.
    EXPECT_NEAR(t.heightAt(25, -25), h00 + 0.75 * (h10 - h00) + 0.25 * (h11 - h10), 1e-9);
    EXPECT_NEAR(t.heightAt(-25, 25), h00 + 0.75 * (h01 - h00) + 0.25 * (h11 - h01), 1e-9);
    // The mesh's own triangles agree with the query.
    const SubGeometry& g = t.geometry()->part(0);
    ASSERT_EQ(g.positions.size(), 4u);
    EXPECT_NEAR(g.positions[3].y, h11, 1e-6);
    EXPECT_NEAR(g.positions[1].z, -50, 1e-6);
    for (const glm::vec3& n : g.normals) EXPECT_GT(n.y, 0.0f);
}

TEST(Terrain, NearestPixelSampling) {
    // A 3-pixel-wide map on 4 segments: vertex i samples pixel round(i / 4 * 2).
    const std::uint32_t px[3] = {0xFF000000, 0xFF000005, 0xFF00000A};
    TerrainMesh t(nullptr, {3, 1, {px, 3}}, nullptr, 40, 10, 40, 4, 1, 10, 0);
    const double expected[5] = {0, 5, 5, 10, 10};  // pixel 0, round(0.5)=1, 1, round(1.5)=2, 2
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(t.geometry()->part(0).positions[static_cast<std::size_t>(i)].y, expected[i], 1e-6) << i;
    }
}

TEST(Terrain, RaisedTerrainAnswersThroughItsTransform) {
    const std::uint32_t px[4] = {0xFF000000, 0xFF0000FF, 0xFF000000, 0xFF0000FF};
    Scene scene;
    TerrainMesh t(nullptr, {2, 2, {px, 4}}, nullptr, 1000, 100, 1000, 1, 1, 255, 0);
    scene.attach(t);
    t.setPosition({5000, 300, -2000});
    t.setScale({2, 3, 2});
    // Scene x 5000 + 2 * 250 is local x 250: height 75 locally, 225 scaled, plus 300.
    EXPECT_NEAR(t.sceneHeightAt(5500, -2000), 300 + 3 * 75, 1e-9);
    EXPECT_TRUE(std::isnan(t.sceneHeightAt(5000 + 1000, -2000)));  // the scaled edge
    EXPECT_FALSE(std::isnan(t.sceneHeightAt(5000 + 999, -2000)));
}

TEST(Terrain, BadInputIsRefused) {
    const std::uint32_t px[1] = {0};
    EXPECT_THROW(TerrainMesh(nullptr, {2, 2, {px, 1}}, nullptr, 10, 1, 10, 1, 1), PlatformError);
    EXPECT_THROW(TerrainMesh(nullptr, {1, 1, {px, 1}}, nullptr, 10, 1, 10, 0, 1), PlatformError);
    // Equal bounds give a flat terrain instead of a division by zero.
    TerrainMesh flat(nullptr, {1, 1, {px, 1}}, nullptr, 10, 1, 10, 1, 1, 5, 5);
    EXPECT_DOUBLE_EQ(flat.heightAt(0, 0), 0.0);
}

TEST(Terrain, BuiltFromAnImage) {
    Image map(2, 1, false, 0xFF000000u);
    map.setPixel32(1, 0, 0xFF0000FFu);
    TerrainMesh t(nullptr, TerrainMesh::heightMapOf(map), nullptr, 100, 10, 100, 1, 1, 255, 0);
    EXPECT_NEAR(t.heightAt(49.999, -49.999), 10.0, 1e-3);
    EXPECT_NEAR(t.heightAt(-49.999, -49.999), 0.0, 1e-3);
}

namespace {

// Each triangle of a terrain's parts as its three positions, in a sortable form.
std::vector<std::array<float, 9>> trianglesOf(const Geometry& g) {
    std::vector<std::array<float, 9>> out;
    for (std::size_t p = 0; p < g.partCount(); ++p) {
        const SubGeometry& s = g.part(p);
        for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            std::array<float, 9> t{};
            for (std::size_t k = 0; k < 3; ++k) {
                const glm::vec3& v = s.positions[s.indices[i + k]];
                t[k * 3] = v.x;
                t[k * 3 + 1] = v.y;
                t[k * 3 + 2] = v.z;
            }
            out.push_back(t);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Terrain, SplattedCellsArePartedByTheLayersTheirBlendWeightsReach) {
    const std::uint32_t px[9] = {0xFF000000, 0xFF000040, 0xFF000000, 0xFF000080, 0xFF0000FF,
                                 0xFF000010, 0xFF000000, 0xFF000020, 0xFF000000};
    const HeightMapPixels heights{3, 3, {px, 9}};
    // Red everywhere, blue in the top-left texel only.
    auto blendImage = std::make_shared<Image>(32, 32, false, 0xFF800000u);
    blendImage->setPixel32(0, 0, 0xFF8000FFu);
    const auto blend = Texture::fromBitmap(blendImage, false);
    MaterialSetting setting;
    setting.splat = TerrainSplat{};
    setting.splat->blend = blend.get();

    TerrainMesh plain(nullptr, heights, nullptr, 1600, 100, 1600, 16, 16, 255, 0);
    TerrainMesh split(nullptr, heights, &setting, 1600, 100, 1600, 16, 16, 255, 0);
    ASSERT_EQ(plain.geometry()->partCount(), 1u);
    EXPECT_EQ(plain.geometry()->part(0).splatLayers, SplatCoverage::kAllLayers);
    ASSERT_EQ(split.geometry()->partCount(), 2u);
    EXPECT_EQ(split.geometry()->part(0).splatLayers, 0x1u);
    EXPECT_EQ(split.geometry()->part(1).splatLayers, 0x5u);
    // The blue corner's part is small; together the parts are the same triangles.
    EXPECT_LT(split.geometry()->part(1).triangleCount(), split.geometry()->part(0).triangleCount());
    EXPECT_EQ(trianglesOf(*split.geometry()), trianglesOf(*plain.geometry()));
    // Normals are the whole grid's, also along the parts' border.
    const SubGeometry& whole = plain.geometry()->part(0);
    for (std::size_t p = 0; p < 2; ++p) {
        const SubGeometry& s = split.geometry()->part(p);
        for (std::size_t v = 0; v < s.vertexCount(); ++v) {
            const auto it = std::find(whole.positions.begin(), whole.positions.end(), s.positions[v]);
            ASSERT_NE(it, whole.positions.end());
            const std::size_t w = static_cast<std::size_t>(it - whole.positions.begin());
            EXPECT_LT(glm::length(s.normals[v] - whole.normals[w]), 1e-6f);
            EXPECT_EQ(s.uv0[v], whole.uv0[w]);
        }
    }
    for (double x : {-700.0, -20.0, 333.0}) EXPECT_DOUBLE_EQ(split.heightAt(x, -650), plain.heightAt(x, -650));

    // One set of layers over the whole map: one part that knows it.
    blendImage->setPixel32(0, 0, 0xFF800000u);
    TerrainMesh even(nullptr, heights, &setting, 1600, 100, 1600, 16, 16, 255, 0);
    ASSERT_EQ(even.geometry()->partCount(), 1u);
    EXPECT_EQ(even.geometry()->part(0).splatLayers, 0x1u);
}
