#include "platform/render3d/ClusterSimplifier.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

TEST(ClusterSimplifier, DenseSphereStaysOnItsSurfaceWithSeamsAndCreasesKept) {
    const auto sphere = wk::Primitives::sphere(30, 32, 32);
    const wk::SubGeometry& part = sphere->part(0);
    for (const float cell : {60.0f / 16, 60.0f / 8}) {
        SCOPED_TRACE(cell);
        const auto coarse = wk::ClusterSimplifier::simplify(part, cell);
        ASSERT_TRUE(coarse);
        EXPECT_LE(coarse->triangleCount() * 4, part.triangleCount() * 3);
        ASSERT_EQ(coarse->normals.size(), coarse->vertexCount());
        ASSERT_EQ(coarse->uv0.size(), coarse->vertexCount());
        for (std::size_t i = 0; i < coarse->vertexCount(); ++i) {
            // A mean of points in one cell lies inside the sphere by at most the cell's reach.
            EXPECT_NEAR(glm::length(coarse->positions[i]), 30.0f, cell * 1.8f);
            EXPECT_NEAR(glm::length(coarse->normals[i]), 1.0f, 1e-4f);
            // Smooth normals still point outward.
            EXPECT_GT(glm::dot(coarse->normals[i], glm::normalize(coarse->positions[i])), 0.7f);
        }
        for (std::size_t t = 0; t < coarse->indices.size(); t += 3) {
            const std::uint32_t a = coarse->indices[t], b = coarse->indices[t + 1], c = coarse->indices[t + 2];
            ASSERT_LT(std::max({a, b, c}), coarse->vertexCount());
            EXPECT_TRUE(a != b && b != c && a != c);
            // No triangle bridges the texture seam (u near 0 beside u near 1).
            const float us[] = {coarse->uv0[a].x, coarse->uv0[b].x, coarse->uv0[c].x};
            EXPECT_LT(std::max({us[0], us[1], us[2]}) - std::min({us[0], us[1], us[2]}), 0.5f);
        }
    }
}

TEST(ClusterSimplifier, LeavesAloneWhatItCannotOrNeedNotReduce) {
    const auto sphere = wk::Primitives::sphere(30, 32, 32);
    const auto cube = wk::Primitives::cube(50, 50, 50);
    wk::SubGeometry unevenSkin = sphere->part(0);
    unevenSkin.jointIndices.assign(unevenSkin.vertexCount() - 1, glm::u16vec4(0));
    unevenSkin.jointWeights.assign(unevenSkin.vertexCount() - 1, glm::vec4(1, 0, 0, 0));
    struct Case {
        const char* what;
        const wk::SubGeometry* part;
        float cell;
    };
    const Case cases[] = {
        {"few triangles", &cube->part(0), 40.0f},
        {"joints for some vertices only", &unevenSkin, 8.0f},
        {"no cell", &sphere->part(0), 0.0f},
        {"cells finer than the mesh", &sphere->part(0), 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(wk::ClusterSimplifier::simplify(*c.part, c.cell));
    }
}

// Vertices merge only with vertices skinned alike, and the merged vertex keeps their joints and
// weights: a band of half-and-half weights between two rigid halves stays where it was.
TEST(ClusterSimplifier, SkinnedVerticesMergeOnlyWithTheirLikes) {
    const auto sphere = wk::Primitives::sphere(30, 32, 32);
    wk::SubGeometry part = sphere->part(0);
    const auto skinOf = [](float y) {
        if (y > 5.0f) return std::pair{glm::u16vec4(1, 0, 0, 0), glm::vec4(1, 0, 0, 0)};
        if (y < -5.0f) return std::pair{glm::u16vec4(0, 0, 0, 0), glm::vec4(1, 0, 0, 0)};
        return std::pair{glm::u16vec4(0, 1, 0, 0), glm::vec4(0.5f, 0.5f, 0, 0)};
    };
    for (const glm::vec3& p : part.positions) {
        const auto [joints, weights] = skinOf(p.y);
        part.jointIndices.push_back(joints);
        part.jointWeights.push_back(weights);
    }
    part.jointsPerVertex = 2;
    const auto coarse = wk::ClusterSimplifier::simplify(part, 60.0f / 8);
    ASSERT_TRUE(coarse);
    ASSERT_EQ(coarse->jointIndices.size(), coarse->vertexCount());
    ASSERT_EQ(coarse->jointWeights.size(), coarse->vertexCount());
    EXPECT_EQ(coarse->jointsPerVertex, 2);
    int band = 0;
    for (std::size_t i = 0; i < coarse->vertexCount(); ++i) {
        // A mean of vertices of one skin lies in that skin's region.
        const auto [joints, weights] = skinOf(coarse->positions[i].y);
        EXPECT_EQ(coarse->jointIndices[i], joints) << "vertex " << i << " at y " << coarse->positions[i].y;
        EXPECT_EQ(coarse->jointWeights[i], weights) << "vertex " << i;
        band += weights.y > 0.0f;
    }
    EXPECT_GT(band, 0);
}

// The error tells how far the surface moves: nothing for a flat sheet, a small share of the cell
// for a smooth sphere, growing with the cell.
TEST(ClusterSimplifier, ErrorMeasuresHowFarTheSurfaceMoves) {
    const auto sheet = wk::Primitives::plane(100, 100, 40, 40, false);
    float error = -1.0f;
    ASSERT_TRUE(wk::ClusterSimplifier::simplify(sheet->part(0), 10.0f, &error));
    EXPECT_NEAR(error, 0.0f, 1e-4f);

    const auto sphere = wk::Primitives::sphere(30, 32, 32);
    float previous = 0.0f;
    for (const float cell : {60.0f / 16, 60.0f / 8}) {
        SCOPED_TRACE(cell);
        ASSERT_TRUE(wk::ClusterSimplifier::simplify(sphere->part(0), cell, &error));
        EXPECT_GT(error, previous);
        EXPECT_LT(error, cell * 0.25f);
        previous = error;
    }
}

}  // namespace
