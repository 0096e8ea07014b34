#include "SceneTestUtil.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/PickResult.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneMath.h"
#include "platform/scene/SceneOwner.h"

using namespace wk;

namespace {

struct Owner : SceneOwner {
    int id;
    explicit Owner(int i) : id(i) {}
};

// A camera at the origin looking along +z through the centre of a 100 x 100 view.
struct PickFixture : ::testing::Test {
    Scene scene;
    Camera camera;
    ViewRect view{0, 0, 100, 100};
    PickResult result;
    PickFixture() { scene.attach(camera); }
};

}  // namespace

TEST(RayTriangle, BothFacesAndMisses) {
    const glm::dvec3 a(-1, -1, 5), b(1, -1, 5), c(0, 1, 5);
    double t = 0;
    EXPECT_TRUE(SceneMath::rayTriangle({0, 0, 0}, {0, 0, 1}, a, b, c, t));
    EXPECT_DOUBLE_EQ(t, 5.0);
    EXPECT_TRUE(SceneMath::rayTriangle({0, 0, 10}, {0, 0, -2}, a, b, c, t));  // back face
    EXPECT_DOUBLE_EQ(t, 2.5);
    EXPECT_FALSE(SceneMath::rayTriangle({0, 0, 0}, {0, 0, -1}, a, b, c, t));  // behind
    EXPECT_FALSE(SceneMath::rayTriangle({5, 0, 0}, {0, 0, 1}, a, b, c, t));   // beside
    EXPECT_FALSE(SceneMath::rayTriangle({0, 0, 0}, {1, 0, 0}, a, b, c, t));   // parallel
}

TEST_F(PickFixture, ClosestOfSeveralWithOwnerAndHitPoints) {
    auto cube = Primitives::cube(10, 10, 10);
    Owner o1(1), o2(2), o3(3);
    Mesh far(cube.get(), nullptr, nullptr, &o1), near(cube.get(), nullptr, nullptr, &o2),
        side(cube.get(), nullptr, nullptr, &o3);
    for (Mesh* m : {&far, &near, &side}) scene.attach(*m);
    far.setPosition({0, 0, 300});
    near.setPosition({0, 0, 100});
    near.setRotationY(45);  // its box is still hit first
    side.setPosition({50, 0, 50});
    ASSERT_TRUE(scene.pick(camera, view, 50, 50, result));
    EXPECT_EQ(result.entity, &near);
    EXPECT_EQ(static_cast<Owner*>(result.owner)->id, 2);
    // The turned box's face is at local z = -5, about 7.07 in front of its centre along the ray.
    EXPECT_NEAR(result.distance, 100 - 5 * std::sqrt(2.0), 1e-9);
    expectNear(result.scenePosition, {0, 0, result.distance}, 1e-9);
    expectNear(glm::dvec3(near.sceneTransform() * glm::dvec4(result.localPosition, 1)), result.scenePosition, 1e-9);
    near.setVisible(false);  // hidden entities are not hit
    ASSERT_TRUE(scene.pick(camera, view, 50, 50, result));
    EXPECT_EQ(result.entity, &far);
    EXPECT_FALSE(scene.pick(camera, view, 0, 0, result));
    EXPECT_EQ(result.owner, nullptr);
}

TEST_F(PickFixture, NearestTriangleVersusBounds) {
    // A triangle that fills only the left half of its box: bounds hit, triangles miss on the right.
    Geometry g;
    SubGeometry& part = g.addPart();
    part.positions = {{-10, -10, 0}, {-10, 10, 0}, {0, -10, 0}, {10, 10, 0}};
    part.indices = {0, 1, 2};
    g.commit();
    Mesh mesh(&g);
    scene.attach(mesh);
    mesh.setPosition({0, 0, 200});
    const glm::dvec3 rightPoint = camera.projectToStage({5, 5, 200}, view);
    const glm::dvec3 leftPoint = camera.projectToStage({-7, -7, 200}, view);
    struct Case {
        PickPrecision precision;
        glm::dvec3 stage;
        bool hit;
    } cases[] = {
        {PickPrecision::Bounds, rightPoint, true},
        {PickPrecision::NearestTriangle, rightPoint, false},
        {PickPrecision::NearestTriangle, leftPoint, true},
    };
    for (const Case& c : cases) {
        mesh.setPickPrecision(c.precision);
        EXPECT_EQ(scene.pick(camera, view, c.stage.x, c.stage.y, result), c.hit);
    }
    // The exact triangle hit lies on the plane z = 200.
    mesh.setPickPrecision(PickPrecision::NearestTriangle);
    ASSERT_TRUE(scene.pick(camera, view, leftPoint.x, leftPoint.y, result));
    EXPECT_NEAR(result.scenePosition.z, 200, 1e-9);
    expectNear(result.localPosition, {-7, -7, 0}, 1e-6);
}

TEST_F(PickFixture, NearestTriangleTakesTheClosestOfItsTrianglesAndBackFaces) {
    auto sphere = Primitives::sphere(10, 16, 16);
    Mesh ball(sphere.get());
    scene.attach(ball);
    ball.setPosition({0, 0, 100});
    ball.setPickPrecision(PickPrecision::NearestTriangle);
    ASSERT_TRUE(scene.pick(camera, view, 50, 50, result));
    EXPECT_NEAR(result.distance, 90, 0.5);  // the front surface, not the back
    // From inside, the back faces of the far side count.
    camera.setPosition({0, 0, 100});
    ASSERT_TRUE(scene.pick(camera, view, 50, 50, result));
    EXPECT_NEAR(result.distance, 10, 0.5);
}

TEST_F(PickFixture, CameraIsNeverHitAndFacingMeshesTurnForTheRay) {
    camera.setBounds(BoundingVolume::sphere({0, 0, 0}, 512));
    auto quad = Primitives::bottomCentreQuad();
    Mesh sign(quad.get());
    scene.attach(sign);
    sign.setPosition({0, -0.5, 100});
    sign.setRotationY(90);  // edge-on: unpickable as a plain quad
    sign.setPickPrecision(PickPrecision::NearestTriangle);
    EXPECT_FALSE(scene.pick(camera, view, 50, 50, result));
    sign.setCameraFacing(CameraFacing::AboutY);
    ASSERT_TRUE(scene.pick(camera, view, 50, 50, result));
    EXPECT_EQ(result.entity, &sign);
    EXPECT_NEAR(result.distance, 100, 1e-9);
    sign.setCameraFacing(CameraFacing::Full);
    ASSERT_TRUE(scene.pick(camera, view, 50, 50, result));
    EXPECT_NEAR(result.distance, 100, 1e-9);
}
