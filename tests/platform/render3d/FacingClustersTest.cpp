#include "platform/render3d/FacingClusters.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

using Triangle = std::array<std::uint32_t, 3>;

std::vector<Triangle> sortedTriangles(const std::vector<std::uint32_t>& indices) {
    std::vector<Triangle> out;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) out.push_back({indices[t], indices[t + 1], indices[t + 2]});
    std::sort(out.begin(), out.end());
    return out;
}

// From eye, a clockwise front face's facing cross(b - a, c - a) points back toward it.
float awayFrom(const wk::SubGeometry& part, const std::uint32_t* t, const glm::vec3& eye) {
    const glm::vec3& a = part.positions[t[0]];
    return glm::dot(glm::cross(part.positions[t[1]] - a, part.positions[t[2]] - a), a - eye);
}

TEST(FacingClusters, CulledClustersHoldOnlyTrianglesFacingAway) {
    const auto sphere = wk::Primitives::sphere(30, 32, 32);
    const auto tube = wk::Primitives::cylinder(20, 200, 64);
    for (const wk::Geometry* g : {sphere.get(), tube.get()}) {
        const wk::SubGeometry& part = g->part(0);
        ASSERT_GE(part.triangleCount(), wk::FacingClusters::kMinTriangles);
        std::vector<std::uint32_t> indices = part.indices;
        wk::FacingClusters clusters;
        wk::FacingClusters::Scratch scratch;
        clusters.build(part.positions, indices, scratch);
        ASSERT_FALSE(clusters.empty());
        // The same triangles, each wound as before.
        EXPECT_EQ(sortedTriangles(indices), sortedTriangles(part.indices));

        const glm::vec3 eyes[] = {{0, 0, -1400}, {0, 300, -1400}, {35, 0, 0}, {0, 0, 31}, {-500, 500, 500},
                                  {0, 0, 0}, {5, 60, 0}};
        for (const glm::vec3& eye : eyes) {
            SCOPED_TRACE(eye.x + eye.y * 1e3 + eye.z * 1e6);
            std::vector<std::uint32_t> firsts, counts;
            const std::size_t drawn = clusters.visibleRanges(eye, firsts, counts);
            std::vector<bool> kept(indices.size() / 3, false);
            for (std::size_t r = 0; r < firsts.size(); ++r)
                for (std::uint32_t i = firsts[r]; i < firsts[r] + counts[r]; i += 3) kept[i / 3] = true;
            std::size_t facingAway = 0;
            for (std::size_t t = 0; t < kept.size(); ++t) {
                const float away = awayFrom(part, &indices[t * 3], eye);
                facingAway += away > 0.0f;
                if (!kept[t]) {
                    EXPECT_GT(away, 0.0f) << "triangle " << t;
                }
            }
            EXPECT_EQ(drawn, static_cast<std::size_t>(std::count(kept.begin(), kept.end(), true)) * 3);
            // Seen from outside, much of what faces away is left out.
            if (glm::length(eye) > 100.0f) {
                EXPECT_LE(drawn / 3, indices.size() / 3 - facingAway / 3);
            }
        }
    }
}

TEST(FacingClusters, LeavesAPartWholeWhenCullingCannotPay) {
    const auto cube = wk::Primitives::cube(50, 50, 50);
    // Ground with small bumps: seen from above nothing faces away, and grouping its triangles by
    // facing would scatter their shared vertices (too few of them to be tiled by place).
    auto ground = wk::Primitives::plane(400, 400, 30, 30, false);
    wk::SubGeometry& bumps = ground->part(0);
    for (std::size_t i = 0; i < bumps.vertexCount(); ++i) bumps.positions[i].y += static_cast<float>((i * 7919) % 13) * 0.8f;
    struct Case {
        const char* what;
        const wk::SubGeometry* part;
    };
    const Case cases[] = {{"few triangles", &cube->part(0)}, {"bumpy ground", &bumps}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> indices = c.part->indices;
        wk::FacingClusters clusters;
        wk::FacingClusters::Scratch scratch;
        clusters.build(c.part->positions, indices, scratch);
        EXPECT_TRUE(clusters.empty());
        EXPECT_EQ(indices, c.part->indices);
    }
}

// A hilly ground, as large as a level's: tiled by place instead.
std::unique_ptr<wk::Geometry> hills() {
    auto ground = wk::Primitives::plane(2000, 2000, 96, 96, false);
    wk::SubGeometry& part = ground->part(0);
    for (glm::vec3& p : part.positions) p.y += 60.0f * std::sin(p.x / 170.0f) * std::cos(p.z / 230.0f);
    return ground;
}

// Whether GL would clip all of the triangle away: its corners all outside one side of the view.
bool clippedAway(const wk::SubGeometry& part, const std::uint32_t* t, const glm::mat4& clip) {
    std::array<glm::vec4, 3> q;
    for (int k = 0; k < 3; ++k) q[k] = clip * glm::vec4(part.positions[t[k]], 1.0f);
    const auto all = [&q](auto outside) { return outside(q[0]) && outside(q[1]) && outside(q[2]); };
    return all([](const glm::vec4& v) { return v.x < -v.w; }) || all([](const glm::vec4& v) { return v.x > v.w; }) ||
           all([](const glm::vec4& v) { return v.y < -v.w; }) || all([](const glm::vec4& v) { return v.y > v.w; }) ||
           all([](const glm::vec4& v) { return v.z < 0.0f; }) || all([](const glm::vec4& v) { return v.z > v.w; });
}

// Model to clip space of a camera at eye looking at target, as the renderer draws.
glm::mat4 clipOf(const glm::vec3& eye, const glm::vec3& target, float fovDegrees) {
    wk::Camera camera;
    camera.setNearPlane(10);
    camera.setFarPlane(5000);
    camera.setFieldOfView(fovDegrees);
    camera.setPosition(glm::dvec3(eye));
    camera.lookAt(glm::dvec3(target));
    return glm::mat4(camera.projectionMatrix(16.0 / 9.0) * camera.inverseSceneTransform());
}

// The hills tiled.
struct TiledHills {
    std::unique_ptr<wk::Geometry> ground = hills();
    const wk::SubGeometry& part = ground->part(0);
    std::vector<std::uint32_t> indices = part.indices;
    wk::FacingClusters clusters;
    TiledHills() {
        wk::FacingClusters::Scratch scratch;
        clusters.build(part.positions, indices, scratch);
    }
};

TEST(FacingClusters, LargeGroundIsTiledByPlaceKeepingEachTilesOrder) {
    const TiledHills hills;
    const auto& [ground, part, indices, clusters] = hills;
    ASSERT_TRUE(clusters.tiled());
    const std::size_t tiles = clusters.clusters().size();
    EXPECT_GE(tiles, part.triangleCount() / wk::FacingClusters::kTileTriangles / 2);
    EXPECT_LE(tiles, part.triangleCount() / wk::FacingClusters::kTileTriangles * 2);
    EXPECT_EQ(sortedTriangles(indices), sortedTriangles(part.indices));

    // Each tile's triangles in the part's own order (keeping their vertex reuse), in its box.
    std::map<Triangle, std::size_t> placeOf;
    for (std::size_t t = 0; t * 3 < part.indices.size(); ++t)
        placeOf[{part.indices[t * 3], part.indices[t * 3 + 1], part.indices[t * 3 + 2]}] = t;
    std::uint32_t next = 0;
    for (const auto& c : clusters.clusters()) {
        EXPECT_EQ(c.first, next);
        next = c.first + c.count;
        std::size_t last = 0;
        for (std::uint32_t i = c.first; i < c.first + c.count; i += 3) {
            const std::size_t place = placeOf.at({indices[i], indices[i + 1], indices[i + 2]});
            if (i > c.first) {
                EXPECT_GT(place, last);
            }
            last = place;
            for (int k = 0; k < 3; ++k) {
                const glm::vec3& p = part.positions[indices[i + k]];
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, c.lo)) && glm::all(glm::lessThanEqual(p, c.hi)));
            }
        }
        // Tiles are compact: none spans more than a few of the ground's cells each way.
        EXPECT_LE(c.hi.x - c.lo.x, 2000.0f / 4);
        EXPECT_LE(c.hi.z - c.lo.z, 2000.0f / 4);
    }
    EXPECT_EQ(next, indices.size());
}

// The views a ground is seen in: the triangles left out are exactly ones GL would clip away,
// most of the ground is left out from inside it, and the ranges drawn are merged runs.
TEST(FacingClusters, TilesOutsideTheViewAreLeftOutInMergedRanges) {
    const TiledHills hills;
    const auto& [ground, part, indices, clusters] = hills;
    ASSERT_TRUE(clusters.tiled());
    struct Case {
        const char* what;
        glm::vec3 eye, target;
        float fov;
        std::size_t mostDrawn;  // in percent of the ground
        bool shows = true;
    };
    const Case cases[] = {
        {"inside, low, along the ground", {0, 80, 0}, {600, 40, 300}, 60, 50},
        {"inside, in a corner, looking out", {-950, 80, -950}, {-2000, 20, -1500}, 60, 0, false},
        {"inside, looking down", {300, 400, 200}, {320, 0, 220}, 50, 35},
        {"outside, the whole ground in view", {0, 2500, -2500}, {0, 0, 0}, 60, 100},
        {"outside, looking along an edge", {-1000, 60, -1400}, {-1000, 60, 1000}, 40, 70},
        {"outside, looking away", {0, 100, -1100}, {0, 100, -3000}, 60, 0, false},
        {"just past an edge, looking along it", {0, 70, 1010}, {1000, 40, 1010}, 30, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::mat4 clip = clipOf(c.eye, c.target, c.fov);
        std::vector<std::uint32_t> firsts, counts;
        const std::size_t drawn = clusters.visibleRanges(nullptr, &clip, firsts, counts);
        std::vector<bool> kept(indices.size() / 3, false);
        std::size_t sum = 0;
        for (std::size_t r = 0; r < firsts.size(); ++r) {
            sum += counts[r];
            for (std::uint32_t i = firsts[r]; i < firsts[r] + counts[r]; i += 3) kept[i / 3] = true;
            // Merged: no range begins where the one before it ends.
            if (r > 0) {
                EXPECT_GT(firsts[r], firsts[r - 1] + counts[r - 1]);
            }
        }
        EXPECT_EQ(drawn, sum);
        std::size_t shown = 0;
        for (std::size_t t = 0; t < kept.size(); ++t) {
            const bool clipped = clippedAway(part, &indices[t * 3], clip);
            shown += !clipped;
            if (!kept[t]) {
                EXPECT_TRUE(clipped) << "triangle " << t;
            }
        }
        EXPECT_LE(drawn / 3 * 100, kept.size() * c.mostDrawn);
        // Only whole tiles around what shows are drawn.
        EXPECT_EQ(shown > 0, c.shows);
        EXPECT_LE(drawn / 3, shown + 4 * wk::FacingClusters::kTileTriangles * (1 + shown / 200));
    }
}

}  // namespace
