#include "SceneTestUtil.h"

#include "platform/core/PlatformError.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneMath.h"
#include "platform/scene/Skeleton.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using namespace wk;

namespace {

// Two joints: a root at the origin and a "hand" 10 up, posed turned 90 degrees about y.
struct Rig {
    Skeleton skeleton;
    std::unique_ptr<Geometry> geometry = Primitives::cube(1, 1, 1);
    Mesh body{geometry.get()};
    Rig() {
        skeleton.addJoint({"Root", -1, glm::dmat4(1.0)});
        skeleton.addJoint({"Hand", 0, glm::translate(glm::dmat4(1.0), glm::dvec3(0, -10, 0))});
        body.setSkeleton(&skeleton);
        SkeletonPose pose = skeleton.makeBindPose();
        pose.jointPoses[1].orientation = glm::angleAxis(glm::radians(90.0), glm::dvec3(0, 1, 0));
        body.applyPose(pose);
        body.setPosition({100, 0, 50});
        body.setRotationY(180);
        body.setScale({51.2, 102.4, 51.2});
    }
};

}  // namespace

TEST(Attachment, ChildAtOriginSitsExactlyOnTheJointInEveryMode) {
    for (ParentMode mode : {ParentMode::Full, ParentMode::PositionOnly, ParentMode::PositionRotation}) {
        Rig rig;
        SceneNode child;
        rig.body.attach(child, false, 1, mode);
        glm::dvec3 joint;
        ASSERT_TRUE(rig.body.jointScenePosition(1, joint));
        expectNear(child.scenePosition(), joint, 1e-9);
        expectNear(joint, {100, 1024, 50}, 1e-9);
        EXPECT_EQ(child.parentJoint(), 1);
        EXPECT_EQ(child.parentMode(), mode);
    }
}

TEST(Attachment, ModesTakeTheFrameTheyPromise) {
    // Parent: turned 180 about y and scaled; the joint adds 90 about y (270 in total).
    struct Case {
        ParentMode mode;
        glm::dvec3 offsetOfLocalX;  // scene offset of a child placed at local (1, 0, 0)
    } cases[] = {
        {ParentMode::Full, {0, 0, 51.2}},         // turned and scaled
        {ParentMode::PositionOnly, {1, 0, 0}},    // scene axes, scale 1
        {ParentMode::PositionRotation, {0, 0, 1}},  // turned, no scale
    };
    for (const Case& c : cases) {
        Rig rig;
        SceneNode child;
        rig.body.attach(child, false, 1, c.mode);
        child.setPosition({1, 0, 0});
        expectNear(child.scenePosition() - glm::dvec3(100, 1024, 50), c.offsetOfLocalX, 1e-9);
    }
}

TEST(Attachment, SelectionTagHangsTwelveBelowAScaledPicture) {
    // Mode 1 ignores the picture's 51.2..102.4 scale: 12 below is 12 scene units below.
    Scene scene;
    auto quad = Primitives::bottomCentreQuad();
    Mesh picture(quad.get());
    scene.attach(picture);
    picture.setPosition({0, 76, 300});
    picture.setScale({51.2, 102.4, 1});
    picture.setRotationY(37);
    SceneNode tag;
    picture.attach(tag, false, -1, ParentMode::PositionOnly);
    tag.setPosition({0, -12, 0});
    expectNear(tag.scenePosition(), {0, 64, 300}, 1e-9);
    // The banner offset has to be scaled explicitly in mode 2: (0, y scale, 0) is the top.
    SceneNode banner;
    picture.attach(banner, false, -1, ParentMode::PositionRotation);
    banner.setPosition({0, picture.scale().y, 0});
    expectNear(banner.scenePosition(), {0, 76 + 102.4, 300}, 1e-9);
}

TEST(Attachment, FollowCameraRidesInTheBodysCoordinates) {
    // Mode 2 turns with its parent: (0, 750, -750) in the truck's frame, ignoring its scale.
    SceneNode root, truck, camera;
    root.attach(truck);
    truck.setPosition({1000, 0, 2000});
    truck.setRotationY(90);
    truck.setScale({3, 3, 3});
    truck.attach(camera, false, -1, ParentMode::PositionRotation);
    camera.setPosition({0, 750, -750});
    expectNear(camera.scenePosition(), {1000 - 750, 750, 2000}, 1e-9);
    // The gizmo arrow (mode 1) keeps scene axes when the body turns.
    SceneNode arrow;
    truck.attach(arrow, false, -1, ParentMode::PositionOnly);
    truck.setRotationY(45);
    expectNear(glm::dvec3(arrow.sceneTransform() * glm::dvec4(0, 0, 1, 0)), {0, 0, 1}, 1e-12);
}

TEST(Attachment, JointViewPointsIgnoreTheBodysTurnAndScale) {
    // Mode 1 on a joint: a view point at (r, r, r) is r above the joint at 1.414r horizontally,
    // whatever the body does, and the view's own angles are its scene angles.
    const double r = 40;
    for (double turn : {0.0, 90.0, 200.0}) {
        Rig rig;
        rig.body.setRotationY(turn);
        SceneNode view;
        rig.body.attach(view, false, 1, ParentMode::PositionOnly);
        view.setPosition({r, r, r});
        view.setRotation({25, -135, 0});
        glm::dvec3 joint;
        ASSERT_TRUE(rig.body.jointScenePosition(1, joint));
        const glm::dvec3 d = view.scenePosition() - joint;
        EXPECT_NEAR(d.y, r, 1e-9);
        EXPECT_NEAR(std::hypot(d.x, d.z), std::sqrt(2.0) * r, 1e-9);
        expectNearMat(glm::dmat4(glm::dmat3(view.sceneTransform())), glm::dmat4(SceneMath::eulerDegreesToMatrix({25, -135, 0})), 1e-12);
    }
    // The human banner in mode 2 sits in front of the face: (0, -h, 2.5h) turns with the head.
    Rig rig;
    rig.body.setRotationY(90);
    SceneNode banner;
    rig.body.attach(banner, false, 1, ParentMode::PositionRotation);
    banner.setPosition({0, -10, 25});
    glm::dvec3 joint;
    rig.body.jointScenePosition(1, joint);
    // Body 90 + joint 90 about y: local +z is scene -z.
    expectNear(banner.scenePosition() - joint, {0, -10, -25}, 1e-9);
}

TEST(Attachment, KeepSceneTransformNeverMovesTheChild) {
    for (ParentMode mode : {ParentMode::Full, ParentMode::PositionOnly, ParentMode::PositionRotation}) {
        for (int joint : {-1, 1}) {
            for (bool uniformParent : {true, false}) {
                Rig rig;
                if (uniformParent) rig.body.setScale({2, 2, 2});
                SceneNode root, child;
                root.attach(child);
                child.setPosition({7, -3, 12});
                child.setRotation({10, 20, 30});
                child.setScale({2, 2, 2});
                const glm::dmat4 before = child.sceneTransform();
                rig.body.attach(child, true, joint, mode);
                EXPECT_EQ(child.parent(), &rig.body);
                expectNear(child.scenePosition(), glm::dvec3(before[3]), 1e-9);
                // A turned child under a non-uniformly scaled full frame would need shear,
                // which components cannot hold; every other case is kept exactly.
                if (uniformParent || mode != ParentMode::Full) expectNearMat(child.sceneTransform(), before, 1e-9);
            }
        }
    }
}

// Re-hung facing backwards (yaw past 90), the child reads (x, y, 0): clearing its roll, as the
// camera controller does every tick, leaves it upright and looking the same way.
TEST(Attachment, KeepSceneTransformFacingBackwardsHasNoRoll) {
    for (double yaw : {0.0, 30.0, 90.0, 150.0, 180.0}) {
        SceneNode parent, child;
        Scene scene;
        parent.setRotation({0, yaw, 0});
        scene.attach(parent);
        parent.attach(child);
        child.setPosition({0, 125, 275});
        child.lookAt({0, 100, 0});
        const glm::dmat4 before = child.sceneTransform();
        scene.attach(child, true);
        expectNearMat(child.sceneTransform(), before, 1e-9);
        EXPECT_NEAR(child.rotation().z, 0.0, 1e-9) << yaw;
        child.setRotationZ(0.0);
        expectNearMat(child.sceneTransform(), before, 1e-9);
    }
}

TEST(Attachment, WithoutKeepTheLocalValuesStay) {
    SceneNode a, b, child;
    a.setPosition({10, 0, 0});
    b.setPosition({0, 10, 0});
    a.attach(child);
    child.setPosition({1, 2, 3});
    child.setRotationY(30);
    b.attach(child);
    EXPECT_EQ(a.childCount(), 0u);
    EXPECT_EQ(b.lastChild(), &child);
    expectNear(child.position(), {1, 2, 3});
    EXPECT_DOUBLE_EQ(child.rotation().y, 30.0);
    expectNear(child.scenePosition(), {1, 12, 3});
}

TEST(Attachment, JointChildrenFollowANewPose) {
    Rig rig;
    SceneNode item;
    rig.body.attach(item, false, 1, ParentMode::Full);
    const glm::dvec3 before = item.scenePosition();
    SkeletonPose pose = rig.skeleton.makeBindPose();
    pose.jointPoses[1].translation = {0, 20, 0};
    rig.body.applyPose(pose);
    expectNear(item.scenePosition(), before + glm::dvec3(0, 1024, 0), 1e-9);
}

TEST(Attachment, TreeOrderAndOwnershipSafety) {
    SceneNode root, a, b;
    root.attach(a);
    a.attach(b);
    EXPECT_THROW(b.attach(a), PlatformError);
    EXPECT_THROW(a.attach(a), PlatformError);
    Scene other;
    EXPECT_THROW(root.attach(other), PlatformError);
    EXPECT_TRUE(b.isInSubtreeOf(root));
    EXPECT_TRUE(a.isInSubtreeOf(a));
    EXPECT_FALSE(root.isInSubtreeOf(a));
    {
        SceneNode c, d;
        root.attach(c);
        root.attach(d);
        ASSERT_EQ(root.childCount(), 3u);
        EXPECT_EQ(root.child(1), &c);
        EXPECT_EQ(root.lastChild(), &d);
        root.attach(c);  // re-attaching moves it to the end
        EXPECT_EQ(root.lastChild(), &c);
    }
    EXPECT_EQ(root.childCount(), 1u);  // destroyed children left
    auto parent = std::make_unique<SceneNode>();
    SceneNode orphan;
    parent->attach(orphan);
    parent.reset();
    EXPECT_EQ(orphan.parent(), nullptr);
}
