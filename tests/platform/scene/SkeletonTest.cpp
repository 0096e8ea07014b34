/*
 * Tests a joint hierarchy from its definition to a posed mesh. Joints are given by inverse bind
 * matrices, from which the skeleton derives parent-relative bind poses; a pose is then chained
 * into model matrices, and these are combined with the inverse bind matrices into the skinning
 * palette. The same three-joint arm serves most tests, so the expected numbers can be worked out
 * by hand. The last test carries the result through a mesh's own transform into scene space.
 */
#include "SceneTestUtil.h"

#include "platform/core/PlatformError.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/SceneMath.h"
#include "platform/scene/Skeleton.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace wk;

namespace {

glm::dmat4 translation(double x, double y, double z) { return glm::translate(glm::dmat4(1.0), glm::dvec3(x, y, z)); }

// A three-joint arm in the T-pose: shoulder at (-10, 100, 0), elbow 30 further along -x, wrist 25.
Skeleton arm() {
    // Each matrix undoes the joint's position in model space, so the signs are reversed: the elbow
    // at (-40, 100, 0) is entered as (40, -100, 0).
    Skeleton s;
    s.addJoint({"Shoulder", -1, translation(10, -100, 0)});
    s.addJoint({"Elbow", 0, translation(40, -100, 0)});
    s.addJoint({"Wrist", 1, translation(65, -100, 0)});
    return s;
}

}  // namespace

TEST(Skeleton, BindPoseComesFromTheInverseBindMatrices) {
    const Skeleton s = arm();
    expectNear(s.bindPose(0).translation, {-10, 100, 0});
    // Relative to the parent: the elbow at x = -40 minus the shoulder at x = -10 gives -30, and
    // the equal heights cancel.
    expectNear(s.bindPose(1).translation, {-30, 0, 0});
    expectNear(s.bindPose(2).translation, {-25, 0, 0});
    EXPECT_TRUE(SceneMath::nearlyEqual(s.bindPose(2).orientation, glm::dquat(1, 0, 0, 0), 1e-12));
    EXPECT_EQ(s.jointIndex("Elbow"), 1);
    EXPECT_EQ(s.jointIndex("Nasion"), -1);
    // The bind pose gives identity skinning matrices.
    std::vector<glm::dmat4> model;
    std::vector<glm::mat4> palette;
    s.computeModelMatrices(s.makeBindPose(), model);
    s.computePalette(model, palette);
    // Each model matrix meets its own inverse here. The tolerance is wider because the palette is
    // stored in single precision.
    for (const glm::mat4& m : palette) expectNearMat(glm::dmat4(m), glm::dmat4(1.0), 1e-5);
}

TEST(Skeleton, ModelMatricesChainParentFirst) {
    const Skeleton s = arm();
    SkeletonPose pose = s.makeBindPose();
    // Elbow bends 90 degrees about its local y: the forearm turns from -x to +z (forward).
    pose.jointPoses[1].orientation = glm::angleAxis(glm::radians(90.0), glm::dvec3(0, 1, 0));
    std::vector<glm::dmat4> model;
    s.computeModelMatrices(pose, model);
    // A joint's own rotation leaves its position alone and moves only what hangs below it: the
    // wrist's offset (-25, 0, 0) turns into (0, 0, 25).
    expectNear(glm::dvec3(model[1][3]), {-40, 100, 0}, 1e-9);
    expectNear(glm::dvec3(model[2][3]), {-40, 100, 25}, 1e-9);
    // A sparse pose leaves later joints in the bind pose.
    SkeletonPose sparse;
    // Only the shoulder is given, and it moves to the origin. The bind offsets -30 and -25 then
    // put the wrist at x = -55, and the height of 100 is gone.
    sparse.jointPoses.push_back({glm::dquat(1, 0, 0, 0), {0, 0, 0}});
    s.computeModelMatrices(sparse, model);
    expectNear(glm::dvec3(model[2][3]), {-55, 0, 0}, 1e-9);
}

// A parent index must be -1 for a root or refer to a joint already added, which lets the model
// matrices be computed in one forward pass. "Self" would get index 1, so naming 1 as its parent is
// refused too.
TEST(Skeleton, ParentsMustComeFirst) {
    Skeleton s;
    EXPECT_THROW(s.addJoint({"Orphan", 0, glm::dmat4(1.0)}), PlatformError);
    s.addJoint({"Root", -1, glm::dmat4(1.0)});
    EXPECT_THROW(s.addJoint({"Self", 1, glm::dmat4(1.0)}), PlatformError);
    EXPECT_THROW(s.addJoint({"Bad", -2, glm::dmat4(1.0)}), PlatformError);
}

TEST(Skeleton, SkinnedMeshPaletteAndJointQueries) {
    const Skeleton s = arm();
    Geometry g;
    g.addPart().positions = {{-65, 100, 0}};
    Mesh mesh(&g);
    mesh.setSkeleton(&s);
    SkeletonPose pose = s.makeBindPose();
    pose.jointPoses[1].orientation = glm::angleAxis(glm::radians(90.0), glm::dvec3(0, 1, 0));
    mesh.applyPose(pose);
    ASSERT_EQ(mesh.jointPalette().size(), 3u);
    // The wrist vertex skinned fully to joint 2 follows the bent elbow.
    const glm::vec4 skinned = mesh.jointPalette()[2] * glm::vec4(-65, 100, 0, 1);
    EXPECT_NEAR(skinned.x, -40, 1e-3);
    EXPECT_NEAR(skinned.z, 25, 1e-3);
    mesh.setPosition({1000, 0, 0});
    mesh.setRotationY(180);
    glm::dvec3 p;
    ASSERT_TRUE(mesh.jointScenePosition(2, p));
    // The half turn about y takes the wrist from (-40, 100, 25) to (40, 100, -25), and the mesh
    // position then adds 1000 to x.
    expectNear(p, {1040, 100, -25}, 1e-9);
    glm::dquat q;
    ASSERT_TRUE(mesh.jointSceneRotation(2, q));
    const glm::dvec3 forward = q * glm::dvec3(0, 0, 1);
    expectNear(forward, {-1, 0, 0}, 1e-9);  // 180 + 90 about y
    EXPECT_FALSE(mesh.jointScenePosition(3, p));
    EXPECT_FALSE(mesh.jointScenePosition(-1, p));
}
