/*
 * Checks mesh data and the bounding volumes fitted around it. The geometry tests build primitives
 * and inspect their first part directly: positions, texture coordinates, normals and index order.
 * The bounds tests go on to put a cube in a mesh, turn and move it, edit its vertices, and cast
 * rays at plain volumes. Expected values are worked out by hand from the sizes passed in, so
 * changing a primitive's origin or vertex order breaks them.
 */
#include "SceneTestUtil.h"

#include "platform/scene/BoundingVolume.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>

using namespace wk;

TEST(Geometry, UvScaleIsAbsolute) {
    auto g = Primitives::plane(2, 2);
    g->setUvScale(4, 4);
    // The second identical call is the point of the test: a scale that multiplied the current
    // coordinates would give 16 here instead of 4.
    g->setUvScale(4, 4);
    const SubGeometry& p = g->part(0);
    float maxU = 0;
    for (const glm::vec2& uv : p.uv0) maxU = std::max(maxU, uv.x);
    EXPECT_FLOAT_EQ(maxU, 4.0f);
    g->setUvScale(200, 1);
    // maxU still holds 4 from the first loop. That is harmless because 200 is larger, but checking
    // a smaller scale here would need it reset first.
    for (const glm::vec2& uv : p.uv0) maxU = std::max(maxU, uv.x);
    EXPECT_FLOAT_EQ(maxU, 200.0f);
}

TEST(Geometry, CloneIsIndependentAndFirstPartsCombine) {
    auto a = Primitives::cube(1, 1, 1);
    auto b = Primitives::sphere(1, 8, 8);
    auto c = a->clone();
    // Writes straight into the clone's vertex array, so the comparison below fails if the two
    // geometries share storage.
    c->part(0).positions[0] = {9, 9, 9};
    c->commit();
    EXPECT_NE(a->part(0).positions[0], c->part(0).positions[0]);
    EXPECT_NE(a->version(), c->version());
    // The sphere is deliberately listed before the cube: the size checks show that parts come out
    // in the order of the sources.
    const Geometry* sources[] = {b.get(), a.get()};
    auto combined = Geometry::fromFirstParts(sources);
    ASSERT_EQ(combined->partCount(), 2u);
    EXPECT_EQ(combined->part(0).positions.size(), b->part(0).positions.size());
    EXPECT_EQ(combined->part(1).positions.size(), a->part(0).positions.size());
    Mesh mesh(combined.get());
    EXPECT_EQ(mesh.partCount(), 2u);
}

TEST(Geometry, AnchoredQuadLayout) {
    auto q = Primitives::bottomCentreQuad();
    const SubGeometry& p = q->part(0);
    ASSERT_EQ(p.positions.size(), 4u);
    // Corners run top left, top right, bottom right, bottom left. With x from -0.5 to 0.5 and y
    // from 0 to 1, the origin is the middle of the bottom edge, so scaling the quad grows it
    // upward from where it stands.
    EXPECT_EQ(p.positions[0], glm::vec3(-0.5f, 1, 0));
    EXPECT_EQ(p.positions[2], glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(p.uv0[1], glm::vec2(1, 0));
    EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(p.normals[3], glm::vec3(0, 0, -1));
    EXPECT_EQ(p.tangents[3], glm::vec3(1, 0, 0));
    EXPECT_EQ(Primitives::bottomRightQuad()->part(0).positions[0], glm::vec3(-1, 1, 0));
    EXPECT_EQ(Primitives::bottomLeftQuad()->part(0).positions[1], glm::vec3(1, 1, 0));
}

TEST(Geometry, PrimitivesWindClockwiseTowardTheirNormals) {
    // Front faces: cross(b - a, c - a) agrees with the vertex normals (outward, or inward for
    // the sky box). The anchored quad is the reference.
    const std::function<std::unique_ptr<Geometry>()> makers[] = {
        [] { return Primitives::bottomCentreQuad(); },
        [] { return Primitives::plane(3, 2, 3, 2, true); },
        [] { return Primitives::plane(3, 2, 3, 2, false); },
        [] { return Primitives::plane(1, 1, 1, 1, true, true); },
        [] { return Primitives::cube(2, 3, 4); },
        [] { return Primitives::sphere(1, 32, 32); },
        [] { return Primitives::cone(1, 2, 16); },
        [] { return Primitives::cylinder(1, 2, 16); },
        [] { return Primitives::skyBox(10); },
    };
    for (std::size_t m = 0; m < std::size(makers); ++m) {
        auto g = makers[m]();
        const SubGeometry& p = g->part(0);
        for (std::size_t i = 0; i < p.indices.size(); i += 3) {
            const glm::vec3 a = p.positions[p.indices[i]], b = p.positions[p.indices[i + 1]],
                            c = p.positions[p.indices[i + 2]];
            // For the anchored quad's first triangle, b - a is (1, 0, 0) and c - a is (1, -1, 0).
            // Their cross product is (0, 0, -1), the same as its normal.
            const glm::vec3 face = glm::cross(b - a, c - a);
            if (glm::length(face) < 1e-9f) continue;  // sphere poles
            // Only the sign is tested, since smooth normals on round shapes lean away from the
            // flat face and the cross product is not unit length.
            EXPECT_GT(glm::dot(face, p.normals[p.indices[i]]), 0.0f) << "maker " << m << " triangle " << i / 3;
        }
    }
    // The sphere is a unit sphere; the upright plane faces a camera on -z, the flat one faces up.
    const auto sphere = Primitives::sphere(1, 32, 32);
    for (const glm::vec3& v : sphere->part(0).positions) EXPECT_NEAR(glm::length(v), 1.0f, 1e-5f);
    EXPECT_EQ(Primitives::plane(1, 1)->part(0).normals[0], glm::vec3(0, 0, -1));
    EXPECT_EQ(Primitives::plane(1, 1, 1, 1, false)->part(0).normals[0], glm::vec3(0, 1, 0));
}

TEST(Bounds, FittedToGeometryAndTransformed) {
    auto cube = Primitives::cube(2, 4, 6);
    Scene scene;
    Mesh m(cube.get());
    scene.attach(m);
    EXPECT_EQ(m.bounds().kind(), BoundingVolume::Kind::Box);
    expectNear(m.bounds().min(), {-1, -2, -3});
    m.fitBounds(BoundingVolume::Kind::Sphere);
    // The half sizes are 1, 2 and 3, so the sphere has to reach a corner at the square root of 14,
    // about 3.74.
    EXPECT_NEAR(m.bounds().radius(), std::sqrt(1.0 + 4.0 + 9.0), 1e-6);
    m.fitBounds(BoundingVolume::Kind::Box);
    // The scene AABB of a turned box is the box of its turned corners.
    m.setRotationY(90);
    m.setPosition({100, 0, 0});
    glm::dvec3 lo, hi;
    m.sceneBounds(lo, hi);
    // A quarter turn about y swaps the half sizes 1 and 3. Around x = 100 the box therefore spans
    // 97 to 103 in x and -1 to 1 in z.
    expectNear(lo, {97, -2, -1}, 1e-9);
    expectNear(hi, {103, 2, 1}, 1e-9);
    // Set directly (the sun disc): kept through geometry edits.
    m.setBounds(BoundingVolume::sphere({0, 0, 0}, 0.5));
    // Moves one corner far outside the old box, so a refit triggered by the edit would show up as
    // a radius much larger than 0.5.
    cube->part(0).positions[0] = {50, 50, 50};
    cube->commit();
    m.notifyGeometryChanged();
    EXPECT_DOUBLE_EQ(m.bounds().radius(), 0.5);
    // Refitting follows the edit.
    m.fitBounds(BoundingVolume::Kind::Box);
    expectNear(m.bounds().max(), {50, 50, 50});
}

TEST(Bounds, RayTestsEnterOrExit) {
    const BoundingVolume s = BoundingVolume::sphere({0, 0, 10}, 2);
    double t = 0;
    ASSERT_TRUE(s.rayTest({0, 0, 0}, {0, 0, 1}, t));
    // The centre is 10 away and the radius is 2, so the near surface is at 8.
    EXPECT_DOUBLE_EQ(t, 8);
    ASSERT_TRUE(s.rayTest({0, 0, 10}, {0, 0, 1}, t));  // from inside: the exit
    EXPECT_DOUBLE_EQ(t, 2);
    // Both crossings lie behind this origin, at -12 and -8, and so do not count as a hit.
    EXPECT_FALSE(s.rayTest({0, 0, 20}, {0, 0, 1}, t));
    const BoundingVolume b = BoundingVolume::box({-1, -1, 4}, {1, 1, 6});
    // The direction has length 2, and t counts multiples of it rather than distance: the face at z
    // = 4 is reached at t = 2.
    ASSERT_TRUE(b.rayTest({0, 0, 0}, {0, 0, 2}, t));
    EXPECT_DOUBLE_EQ(t, 2);
    EXPECT_FALSE(b.rayTest({2, 0, 0}, {0, 0, 1}, t));
    EXPECT_FALSE(BoundingVolume::none().rayTest({0, 0, 0}, {0, 0, 1}, t));
}
