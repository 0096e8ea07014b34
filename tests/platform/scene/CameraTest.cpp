#include "SceneTestUtil.h"

#include "platform/scene/Camera.h"
#include "platform/scene/PartitionNode.h"
#include "platform/scene/Scene.h"

#include <cmath>

using namespace wk;

TEST(Camera, LensDefaultsAndFocalLength) {
    Camera cam;
    EXPECT_DOUBLE_EQ(cam.nearPlane(), 24.0);
    EXPECT_DOUBLE_EQ(cam.farPlane(), 819200.0);
    EXPECT_DOUBLE_EQ(cam.fieldOfView(), 60.0);
    EXPECT_NEAR(cam.focalLength(), 1.0 / std::tan(glm::radians(30.0)), 1e-12);
}

TEST(Camera, HeightOverDepthRule) {
    // A point at height y and depth z appears y * f / z half view heights from the centre;
    // NDC y grows downward.
    Camera cam;
    cam.setPosition({500, 512000, -300});
    cam.setRotationY(90);  // looks along +x
    cam.setAspectRatio(16.0 / 9.0);
    const double f = cam.focalLength();
    const struct { double y, z, x; } cases[] = {{10, 100, 0}, {-40, 2000, 0}, {0, 24, 0}, {3, 819200, 0}, {5, 50, 20}};
    for (const auto& c : cases) {
        // Camera-space (x, y, z) is scene (500 + z, 512000 + y, -300 - x) for this camera.
        const glm::dvec3 p(500 + c.z, 512000 + c.y, -300 - c.x);
        const glm::dvec3 ndc = cam.project(p);
        EXPECT_NEAR(ndc.y, -c.y * f / c.z, 1e-9);
        EXPECT_NEAR(ndc.x, c.x * f / (c.z * 16.0 / 9.0), 1e-9);
        EXPECT_NEAR(ndc.z, c.z, 1e-6);
        expectNear(cam.unproject(ndc.x, ndc.y, ndc.z), p, 1e-6);
    }
}

TEST(Camera, StageRoundTripAndCentreRay) {
    Scene scene;
    Camera cam;
    scene.attach(cam);
    cam.setPosition({0, 100, -500});
    cam.setRotation({20, -30, 0});
    const ViewRect view{40, 10, 800, 600};
    const glm::dvec3 points[] = {{0, 0, 0}, {120, -40, 300}, {-900, 30, 2000}};
    for (const glm::dvec3& p : points) {
        const glm::dvec3 s = cam.projectToStage(p, view);
        expectNear(cam.unprojectFromStage(s.x, s.y, s.z, view), p, 1e-6);
    }
    glm::dvec3 origin, dir;
    cam.stageRay(440, 310, view, origin, dir);  // view centre
    expectNear(origin, {0, 100, -500});
    expectNear(dir, glm::dvec3(cam.sceneTransform() * glm::dvec4(0, 0, 1, 0)), 1e-12);
    // Stage y grows downward: a point above the centre has a smaller stage y.
    const glm::dvec3 above = cam.unprojectFromStage(440, 310, 100, view) +
                             glm::dvec3(cam.sceneTransform() * glm::dvec4(0, 10, 0, 0));
    EXPECT_LT(cam.projectToStage(above, view).y, 310);
}

TEST(Camera, FrustumPlanesAndBoxTests) {
    Camera cam;
    cam.setPosition({1000, 0, 0});
    cam.setRotationY(-90);  // looks along -x
    std::array<FrustumPlane, 6> planes;
    cam.frustumPlanes(1.0, planes);
    const auto inView = [&](glm::dvec3 c, glm::dvec3 h) {
        return PartitionNode::isBoxInFrustum(c, h, planes.data(), 6);
    };
    EXPECT_TRUE(inView({0, 0, 0}, {1, 1, 1}));                      // straight ahead
    EXPECT_FALSE(inView({2000, 0, 0}, {1, 1, 1}));                  // behind
    EXPECT_FALSE(inView({1000 - 10, 0, 0}, {1, 1, 1}));             // closer than near (24)
    EXPECT_TRUE(inView({1000 - 10, 0, 0}, {20, 1, 1}));             // reaches past near
    EXPECT_FALSE(inView({1000 - 900000, 0, 0}, {1, 1, 1}));         // beyond far
    EXPECT_FALSE(inView({0, 2000, 0}, {1, 1, 1}));                  // above the 30 degree half angle
    EXPECT_TRUE(inView({0, 2000, 0}, {1, 1500, 1}));                // tall enough to reach in
    EXPECT_TRUE(inView({0, 0, 0}, {5000, 5000, 5000}));             // around the camera
    // The near plane in scene space: inside at a.x + b.y + c.z - d >= 0.
    const FrustumPlane& n = planes[0];
    EXPECT_NEAR(n.x * (1000 - 24) - n.w, 0.0, 1e-9);
    EXPECT_NEAR(n.x, -1.0, 1e-12);
}

TEST(Camera, ReversedDepthProjection) {
    Camera cam;
    const glm::dmat4 p = cam.projectionMatrix(1.5);
    const auto depth = [&](double z) {
        const glm::dvec4 c = p * glm::dvec4(0, 0, z, 1);
        return c.z / c.w;
    };
    EXPECT_NEAR(depth(24), 1.0, 1e-12);
    EXPECT_NEAR(depth(819200), 0.0, 1e-12);
    EXPECT_GT(depth(100), depth(1000));
    const glm::dvec4 top = p * glm::dvec4(0, 10, 100, 1);
    EXPECT_NEAR(top.y / top.w, 10 * cam.focalLength() / 100, 1e-12);  // GL clip y up
}
