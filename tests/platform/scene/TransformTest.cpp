/*
 * Pins down the conventions of node transforms: which way positive angles turn, the order of the
 * Euler axes, and how parent and child transforms combine. Most tests set position, rotation or
 * scale on a node and check where its local +z axis or its origin ends up in the scene. The others
 * compare the matrix, quaternion and Euler conversions with each other, so that a change to one of
 * them alone shows up.
 */
#include "SceneTestUtil.h"

#include "platform/scene/SceneMath.h"
#include "platform/scene/SceneNode.h"

#include <cmath>

using namespace wk;

namespace {
// The w of 0 leaves the translation out. The result is not normalised, so a scaled node would give
// a longer or shorter vector.
glm::dvec3 forwardOf(const SceneNode& n) { return glm::dvec3(n.sceneTransform() * glm::dvec4(0, 0, 1, 0)); }
}  // namespace

TEST(Transform, EulerAxisConventions) {
    struct Case {
        glm::dvec3 degrees;
        glm::dvec3 forward;  // where local +z ends up
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}},    // D, direction (0, 90), is +x
        {{0, -90, 0}, {-1, 0, 0}},  // A
        {{0, 180, 0}, {0, 0, -1}},  // S
        {{90, 0, 0}, {0, -1, 0}},   // positive x tilts the view down
        {{-90, 0, 0}, {0, 1, 0}},
        {{0, 0, 90}, {0, 0, 1}},    // roll keeps the view direction
    };
    for (const Case& c : cases) {
        SceneNode n;
        n.setRotation(c.degrees);
        expectNear(forwardOf(n), c.forward);
    }
}

TEST(Transform, EulerOrderIsXThenYThenZ) {
    const glm::dvec3 deg(30, 40, 50);
    const glm::dmat3 rx(glm::rotate(glm::dmat4(1), glm::radians(30.0), glm::dvec3(1, 0, 0)));
    const glm::dmat3 ry(glm::rotate(glm::dmat4(1), glm::radians(40.0), glm::dvec3(0, 1, 0)));
    const glm::dmat3 rz(glm::rotate(glm::dmat4(1), glm::radians(50.0), glm::dvec3(0, 0, 1)));
    // With column vectors the rightmost matrix acts first, so this product turns about x, then y,
    // then z.
    const glm::dmat3 expected = rz * ry * rx;
    const glm::dmat3 got = SceneMath::eulerDegreesToMatrix(deg);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[c][r], expected[c][r], 1e-12);
    // The same order as the joint quaternion convention.
    const glm::dmat3 fromQuat = glm::mat3_cast(SceneMath::quatFromEuler(glm::radians(deg)));
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[c][r], fromQuat[c][r], 1e-12);
    // The same angles come back only because y = 40 lies within -90 to 90; beyond that an
    // equivalent triple would be returned.
    expectNear(SceneMath::matrixToEulerDegrees(got), deg, 1e-9);
    expectNear(glm::degrees(SceneMath::quatToEuler(SceneMath::quatFromEuler(glm::radians(deg)))), deg, 1e-9);
}

TEST(Transform, DecomposeKeepsYInRangeAndRebuildsTheMatrix) {
    // The samples include both poles, y = 90 and y = -90, where x and z turn about the same axis
    // and can't be told apart. The last has y = 100, which must come back in range, for example as
    // (-60, 80, 150). For this reason the rebuilt matrices are compared and not the angles.
    const glm::dvec3 samples[] = {{10, 20, 30}, {-170, 80, 5}, {0, 90, 0}, {45, -90, 0}, {120, 100, -30}};
    for (const glm::dvec3& deg : samples) {
        const glm::dmat4 m = SceneMath::compose({1, 2, 3}, deg, {2, 3, 4});
        glm::dvec3 p, e, s;
        SceneMath::decompose(m, p, e, s);
        EXPECT_GE(e.y, -90.0 - 1e-9);
        EXPECT_LE(e.y, 90.0 + 1e-9);
        expectNearMat(SceneMath::compose(p, e, s), m, 1e-9);
    }
}

TEST(Transform, LocalSceneAndInverseCompose) {
    SceneNode root, a, b;
    root.attach(a);
    a.attach(b);
    a.setPosition({100, 0, 0});
    a.setRotationY(90);
    a.setScale({2, 2, 2});
    b.setPosition({0, 0, 10});
    // b at local +z 10, doubled, turned to +x, then moved: (100 + 20, 0, 0).
    expectNear(b.scenePosition(), {120, 0, 0});
    // The parent's matrix stands on the left, so the child's transform is applied first.
    expectNearMat(b.sceneTransform(), a.localTransform() * b.localTransform());
    expectNearMat(b.sceneTransform() * b.inverseSceneTransform(), glm::dmat4(1.0), 1e-12);
    expectNearMat(a.localTransform() * a.inverseLocalTransform(), glm::dmat4(1.0), 1e-12);
    // Cached transforms follow later edits of an ancestor.
    a.setPosition({0, 0, 0});
    expectNear(b.scenePosition(), {20, 0, 0});
    // scaleBy multiplies the current scale, 1 * 3 * 2 = 6, whereas setScale below replaces it.
    b.scaleBy(3);
    b.scaleBy(2);
    expectNear(b.scale(), {6, 6, 6});
    b.setScale({1, 1, 1});
    expectNear(b.scale(), {1, 1, 1});
}

TEST(Transform, FarCoordinatesKeepPrecision) {
    SceneNode root, a, b;
    root.attach(a);
    a.attach(b);
    a.setPosition({900000.0, 512000.0, 0.0});
    b.setPosition({0.001, 0.0, 0.0});
    // Near 900000 neighbouring floats are 0.0625 apart, so an offset of 0.001 would vanish if any
    // step went through single precision.
    EXPECT_NEAR(b.scenePosition().x - 900000.0, 0.001, 1e-9);
}

TEST(Transform, LookAtFacesThePointWithUpKept) {
    // The fourth target is almost straight below the node, where the view direction is nearly
    // parallel to the up vector.
    const glm::dvec3 targets[] = {{0, 0, 10}, {10, 0, 0}, {-5, 5, -5}, {0, -10, 0.0001}, {3, 4, 12}};
    for (const glm::dvec3& t : targets) {
        SceneNode n;
        n.setPosition({1, 2, 3});
        // The target is given in scene coordinates, so the node's position is added to make t the
        // direction to look in.
        n.lookAt(t + glm::dvec3(1, 2, 3));
        expectNear(forwardOf(n), glm::normalize(t), 1e-9);
        // Checked separately because a roll about the view axis would leave the forward vector
        // unchanged.
        EXPECT_NEAR(n.rotation().z, 0.0, 1e-9);  // no roll with the default up
    }
}

TEST(Transform, CameraControllerPitchYawFacesThePivot) {
    // pitch = atan(y / sqrt(x^2 + z^2)), yaw = atan2(-x, -z), roll 0, for the camera at (x, y, z)
    // from the pivot: local +z must point back at the pivot.
    const glm::dvec3 offsets[] = {{0, 100, -300}, {250, 50, 10}, {-40, -30, 80}, {1, 500, 1}};
    for (const glm::dvec3& o : offsets) {
        SceneNode cam;
        cam.setPosition(o);
        // A camera above its pivot needs a positive pitch, since positive x tilts the view down.
        // For (0, 100, -300) the pitch is atan(1/3), about 18.4 degrees, and the yaw is 0. The
        // offsets avoid x = z = 0, where the quotient would divide by zero.
        const double pitch = glm::degrees(std::atan(o.y / std::sqrt(o.x * o.x + o.z * o.z)));
        const double yaw = glm::degrees(std::atan2(-o.x, -o.z));
        cam.setRotation({pitch, yaw, 0});
        expectNear(forwardOf(cam), glm::normalize(-o), 1e-12);
    }
}

TEST(Transform, RotateAboutALocalAxis) {
    SceneNode n;
    n.setRotationY(90);      // forward is +x
    // Turning about the parent's x axis instead would change nothing here, because forward already
    // lies along it.
    n.rotate({1, 0, 0}, 90);  // pitch about the node's own x: looks down
    expectNear(forwardOf(n), {0, -1, 0}, 1e-12);
}

TEST(Transform, SetLocalTransformDecomposes) {
    SceneNode n;
    const glm::dmat4 m = SceneMath::compose({5, 6, 7}, {10, -20, 30}, {1, 2, 3});
    // The angles can be compared directly below because y = -20 is within the range that
    // decomposition returns and the scales are positive.
    n.setLocalTransform(m);
    expectNear(n.position(), {5, 6, 7});
    expectNear(n.rotation(), {10, -20, 30}, 1e-9);
    expectNear(n.scale(), {1, 2, 3}, 1e-12);
}
