/*
 * Drives an animator with hand-made clips and checks the joint positions that come out. Root
 * height in the clips is a linear function of time, so a height read through rootY() tells which
 * clip time was sampled. The animator tests follow one path: play() picks a node from the set by
 * name, deltaUpdate() moves time and evaluates, and joint queries read the stored result. Other
 * tests edit a set or a clip directly and check names, order and durations.
 */
#include "AnimTestSupport.h"

#include "platform/anim/AnimationSet.h"
#include "platform/anim/CrossfadeNode.h"
#include "platform/anim/SkeletonAnimator.h"
#include "platform/anim/SkeletonClipNode.h"
#include "platform/assetload/SkeletonClipData.h"
#include "platform/scene/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace wk;

// Root joint rising 0 -> 100 over `length` ms (and turning 0 -> 90 degrees about z).
std::shared_ptr<SkeletonClipNode> risingClip(const std::string& name, std::uint32_t length, bool looping) {
    auto c = std::make_shared<SkeletonClipNode>(name);
    c->looping = looping;
    c->highQuality = true;
    // A duration spans the time to the next frame, so the last frame gets 0 and the clip's total
    // is `length`.
    c->addFrame(turnedPose(2, 0, 0), length);
    c->addFrame(turnedPose(2, 90, 100), 0);
    return c;
}

double rootY(const SkeletonAnimator& a) {
    glm::dvec3 p;
    EXPECT_TRUE(a.getJointModelPosition(0, p));
    return p.y;
}

// The animator takes plain pointers to the set and the skeleton, so both are declared before it:
// members are destroyed in reverse order and the animator goes first.
struct Rig {
    std::unique_ptr<Skeleton> skeleton = chainSkeleton(2);
    AnimationSet set{4};
    std::unique_ptr<SkeletonAnimator> animator;
    Rig() {
        set.addNode(risingClip("rise", 1000, false));
        set.addNode(risingClip("loop", 1000, true));
        animator = std::make_unique<SkeletonAnimator>(&set, skeleton.get());
    }
};

TEST(SkeletonAnimator, PlayEvaluatesAtOnceAndTimeMovesOnlyInDeltaUpdate) {
    Rig r;
    ASSERT_TRUE(r.animator->play("rise"));
    EXPECT_DOUBLE_EQ(rootY(*r.animator), 0.0);
    // Steps of every sign: time is absolute - offset, never accumulated.
    const struct {
        // Step, resulting absolute time, root height. 8150 lies past the 1000 ms end, where a clip
        // that does not loop holds 100; -8150 returns to exactly 0.
        double step, abs, y;
    } steps[] = {{250, 250, 25}, {0, 250, 25}, {-100, 150, 15}, {8000, 8150, 100}, {-8150, 0, 0}};
    for (const auto& s : steps) {
        r.animator->deltaUpdate(s.step);
        EXPECT_EQ(r.animator->absoluteTime(), s.abs);
        EXPECT_NEAR(rootY(*r.animator), s.y, 1e-9) << s.abs;
    }
    // An unknown name leaves the running node in place.
    EXPECT_FALSE(r.animator->play("missing"));
    EXPECT_EQ(r.animator->activeNode()->name(), "rise");
}

TEST(SkeletonAnimator, JointQueriesLagUntilTheNextEvaluation) {
    Rig r;
    r.animator->play("rise");
    // Halfway through, the root is at 50. Raising the end key to 300 makes that 150, but only once
    // deltaUpdate() evaluates again; a step of 0 does so without moving time.
    r.animator->deltaUpdate(500);
    auto* clip = static_cast<SkeletonClipNode*>(r.set.getNode("rise"));
    clip->frames()[1].jointPoses[0].translation.y = 300;  // edited in place
    clip->notifyFramesChanged();
    EXPECT_NEAR(rootY(*r.animator), 50, 1e-9);  // still the stored evaluation
    r.animator->deltaUpdate(0);
    EXPECT_NEAR(rootY(*r.animator), 150, 1e-9);

    Mesh mesh(nullptr);
    mesh.setSkeleton(r.skeleton.get());
    mesh.setPosition({1000, 0, 0});
    r.animator->addMesh(&mesh);
    glm::dvec3 scene;
    ASSERT_TRUE(r.animator->getJointScenePosition(1, mesh, scene));
    // Joint 1 sits 10 above the root in the root's own axes. The 45 degree turn moves that offset
    // to x = -7.07, and the mesh position adds 1000.
    EXPECT_NEAR(scene.x, 1000 - 10 * std::sin(glm::radians(45.0)), 1e-9);
    EXPECT_NEAR(mesh.jointModelMatrices()[0][3].y, 150, 1e-9);
    glm::dquat q;
    ASSERT_TRUE(r.animator->getJointParentOrientation(1, q));
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45, 1e-6);
    glm::dvec3 local;
    ASSERT_TRUE(r.animator->getJointParentPosition(1, local));
    EXPECT_EQ(local, glm::dvec3(0, 10, 0));
    ASSERT_TRUE(r.animator->getJointModelOrientation(1, q));
    // The root's 45 degrees and the joint's own 45 add up in model space.
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 90, 1e-6);
    EXPECT_FALSE(r.animator->getJointModelPosition(2, scene));
    EXPECT_FALSE(r.animator->getJointParentOrientation(-1, q));
}

TEST(SkeletonAnimator, LoopingWrapsAndOtherClipsHoldTheirEnd) {
    Rig r;
    r.animator->play("loop");
    r.animator->deltaUpdate(1250);
    EXPECT_NEAR(rootY(*r.animator), 25, 1e-9);
    r.animator->deltaUpdate(-1500);  // -250 wraps to 750
    EXPECT_NEAR(rootY(*r.animator), 75, 1e-9);
    r.animator->play("rise");
    // Speed belongs to this node's state, which play() started from 0 although the animator stood
    // at -250. 8000 * 0.02 = 160 ms of 1000 gives height 16.
    r.animator->getAnimationState(*r.set.getNode("rise"))->setSpeed(0.02);
    r.animator->deltaUpdate(8000);  // 8000 ms of animator time is 160 ms of clip
    EXPECT_NEAR(rootY(*r.animator), 16, 1e-9);
}

TEST(SkeletonAnimator, ZeroLengthSegmentsAndClips) {
    Rig r;
    auto jump = std::make_shared<SkeletonClipNode>("jump");
    jump->addFrame(turnedPose(2, 0, 0), 0);  // passed at once
    jump->addFrame(turnedPose(2, 0, 50), 100);
    jump->addFrame(turnedPose(2, 0, 150), 0);
    r.set.addNode(jump);
    auto still = std::make_shared<SkeletonClipNode>("still");
    still->looping = true;
    still->addFrame(turnedPose(2, 0, 10), 0);
    still->addFrame(turnedPose(2, 0, 20), 0);
    r.set.addNode(still);
    r.set.addNode(std::make_shared<SkeletonClipNode>("empty"));

    r.animator->play("jump");
    // The first segment has no length, so time 0 already shows the second frame. 50 ms later the
    // clip is midway between 50 and 150.
    EXPECT_NEAR(rootY(*r.animator), 50, 1e-9);
    r.animator->deltaUpdate(50);
    EXPECT_NEAR(rootY(*r.animator), 100, 1e-9);
    r.animator->play("still");
    r.animator->deltaUpdate(40);
    EXPECT_NEAR(rootY(*r.animator), 20, 1e-9);  // total 0 holds the last frame, looping or not
    r.animator->play("empty");  // no frames: the bind pose
    EXPECT_NEAR(rootY(*r.animator), 0, 1e-9);
}

TEST(SkeletonAnimator, KeysNinetyDegreesApartInQuaternionSpaceNeverReverse) {
    // Hand keys 0, pi, 2pi about z: quaternions (1,0,0,0), (0,0,0,1), (-1,0,0,0); each pair has a
    // dot of 0 up to float noise, so the hand must keep turning forward.
    Rig r;
    auto hand = std::make_shared<SkeletonClipNode>("hand");
    hand->highQuality = true;
    // Each segment turns 180 degrees in 360000 ms, so a step of 30000 ms is 15 degrees and 24
    // steps reach the end.
    for (double deg : {0.0, 180.0, 360.0}) {
        SkeletonPose p = turnedPose(1, 0);
        p.jointPoses[0].orientation = glm::angleAxis(glm::radians(deg), glm::dvec3(0, 0, 1));
        // Taking the shorter way round negates a key whose dot with its neighbour is below 0. Here
        // the dot is about -1e-9, and negating would turn the hand backward.
        p.jointPoses[0].orientation.w += deg == 180.0 ? -1e-9 : 0.0;  // float noise: dot slightly below 0
        hand->addFrame(p, deg < 360.0 ? 360000 : 0);
    }
    r.set.addNode(hand);
    r.animator->play("hand");
    double last = -1.0;
    for (int step = 1; step <= 24; ++step) {
        r.animator->deltaUpdate(30000);
        glm::dquat q;
        r.animator->getJointParentOrientation(0, q);
        double deg = glm::degrees(2.0 * std::atan2(q.z, q.w));
        if (deg < 0) deg += 360.0;
        // q and -q are the same rotation, so the full turn may read as 0 or 360; both count as
        // 360.
        if (step == 24) deg = deg < 1.0 ? 360.0 : deg;
        EXPECT_GT(deg, last) << step;
        EXPECT_NEAR(deg, step * 15.0, 1e-3);
        last = deg;
    }
}

TEST(SkeletonAnimator, EndNoticeOncePerLimit) {
    Rig r;
    int ends = 0;
    r.animator->stateEnded.connect([&](AnimationState& s) {
        EXPECT_EQ(s.node().name(), "rise");
        ++ends;
    });
    r.animator->play("rise", 120);
    for (int i = 0; i < 5; ++i) r.animator->deltaUpdate(40);
    EXPECT_EQ(ends, 1);
    // A new limit allows one more notice. The next step goes from 200 to exactly 240, so reaching
    // the limit is enough.
    r.animator->activeState()->setLimit(240);
    r.animator->deltaUpdate(40);
    EXPECT_EQ(ends, 2);
    // Going back to 40 and up to 240 again meets the same limit without a new notice.
    r.animator->deltaUpdate(-200);
    r.animator->deltaUpdate(200);
    EXPECT_EQ(ends, 2);
}

TEST(SkeletonAnimator, CrossfadeBlendsByItsStateTimeAndPassesTimeToItsInputs) {
    Rig r;
    auto fade = std::make_shared<CrossfadeNode>("fade");
    fade->inputA = r.set.sharedNode("rise");
    fade->inputB = r.set.sharedNode("loop");
    fade->blendDuration = 160;
    r.set.addNode(fade);
    AnimationState* loop = r.animator->getAnimationStateByName("loop");
    // Set before the fade plays, because starting the fade must not reset the times of its inputs.
    loop->phase(0.5);  // B sits at 500, A at 0
    r.animator->play("fade");
    EXPECT_NEAR(rootY(*r.animator), 0, 1e-9);
    // Weight of B = time / 160; A plays from 0, B from 500.
    const double expected[] = {0.75 * 4 + 0.25 * 54, 0.5 * 8 + 0.5 * 58, 0.25 * 12 + 0.75 * 62, 66};
    // After the first step A is at 4, B at 54 and the weight is 40 / 160 = 0.25, which gives 16.5.
    // At 160 only B's 66 is left.
    for (double y : expected) {
        r.animator->deltaUpdate(40);
        EXPECT_NEAR(rootY(*r.animator), y, 1e-9) << r.animator->absoluteTime();
    }
    // Swapping the inputs at run time.
    std::swap(fade->inputA, fade->inputB);
    // Time stays with each node's state, not with the input slot, so "rise" is still at 160 after
    // moving to inputB.
    r.animator->deltaUpdate(0);
    EXPECT_NEAR(rootY(*r.animator), 16, 1e-9);  // weight 1 on "rise" at 160
}

TEST(AnimationSet, NamesNodesAndMapStayInStep) {
    AnimationSet set;
    EXPECT_TRUE(set.addNode(risingClip("a", 10, false)));
    EXPECT_TRUE(set.addNode(risingClip("b", 10, false)));
    EXPECT_FALSE(set.addNode(risingClip("a", 10, false)));
    EXPECT_FALSE(set.addNode(risingClip("", 10, false)));
    EXPECT_TRUE(set.renameNode("a", "c"));
    EXPECT_FALSE(set.renameNode("b", "c"));
    EXPECT_FALSE(set.renameNode("missing", "d"));
    // Renaming keeps a node's place in the order, and the refused calls changed nothing.
    EXPECT_EQ(set.nodeNames(), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(set.getNode("c")->name(), "c");
    EXPECT_EQ(set.getNode("a"), nullptr);

    auto skeleton = chainSkeleton(2);
    SkeletonAnimator animator(&set, skeleton.get());
    animator.play("b");
    EXPECT_TRUE(set.removeNode("b"));
    EXPECT_FALSE(set.removeNode("b"));
    EXPECT_EQ(set.nodes().size(), 1u);
    // A removed node lives on while the animator plays it.
    animator.deltaUpdate(5);
    EXPECT_EQ(animator.activeNode()->name(), "b");
    EXPECT_NEAR(rootY(animator), 50, 1e-9);
}

TEST(SkeletonClipNode, FromLoadedClipAndFrameEdits) {
    SkeletonClipData data;
    data.name = "anim_x";
    data.looping = true;
    data.frames = {turnedPose(2, 0, 0), turnedPose(2, 0, 40)};
    data.durations = {40, 0};
    auto c = SkeletonClipNode::fromClipData(data);
    EXPECT_EQ(c->name(), "anim_x");
    EXPECT_TRUE(c->looping);
    EXPECT_EQ(c->totalDuration(), 40);
    // Durations become 40, 60, 0. Time 70 is 30 ms into the second segment, halfway from 10 to 40.
    c->insertFrame(1, turnedPose(2, 0, 10), 60);
    EXPECT_EQ(c->totalDuration(), 100);
    SkeletonPose out;
    c->sample(70, out);
    EXPECT_NEAR(out.jointPoses[0].translation.y, 25, 1e-9);
    c->removeFrame(0);
    EXPECT_EQ(c->totalDuration(), 60);
    // Durations were 60 and 0 after the removal. A write through durations() bypasses the clip's
    // own edit methods, so notifyFramesChanged() follows it; 15 of 30 ms is again halfway.
    c->durations()[0] = 30;
    c->notifyFramesChanged();
    c->sample(15, out);
    EXPECT_NEAR(out.jointPoses[0].translation.y, 25, 1e-9);
}

}  // namespace

namespace {

TEST(SkeletonAnimator, SparsePosesLeaveTheOtherJointsInTheirBindPoseAndTheRateScalesSteps) {
    auto skeleton = chainSkeleton(3);
    wk::AnimationSet set;
    auto c = std::make_shared<wk::SkeletonClipNode>("hands");
    c->looping = true;
    c->addFrame(turnedPose(1, 0, 0), 100);
    c->addFrame(turnedPose(1, 0, 50), 100);  // joined: blends back to the first
    // Joining turns the last frame's 100 ms into a segment back to the first, so the loop lasts
    // 200 ms.
    c->joinLastFrame = true;
    set.addNode(c);
    wk::SkeletonAnimator a(&set, skeleton.get());
    a.play("hands");
    a.setPlaybackRate(0.5);
    a.deltaUpdate(100);  // 50 ms of animator time
    EXPECT_EQ(a.absoluteTime(), 50);
    glm::dvec3 p;
    a.getJointModelPosition(0, p);
    EXPECT_NEAR(p.y, 25, 1e-9);
    a.getJointModelPosition(2, p);
    EXPECT_NEAR(p.y, 25 + 20, 1e-9);  // joints 1 and 2 keep their 10-unit bind offsets
    // Each call adds 50 ms: the top at 100, the way down at 150, and the start again at 200.
    for (const double y : {50.0, 25.0, 0.0}) {
        a.deltaUpdate(100);
        a.getJointModelPosition(0, p);
        EXPECT_NEAR(p.y, y, 1e-9) << a.absoluteTime();
    }
}

}  // namespace
