#include "platform/render3d/FacingClusters.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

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
    // facing would scatter their shared vertices.
    auto ground = wk::Primitives::plane(400, 400, 40, 40, false);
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

}  // namespace
