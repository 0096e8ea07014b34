/*
 * Checks the skeleton nodes that derive a pose from other nodes: one adds a stored delta, one
 * rescales and replaces translations, one picks joints from several inputs. A shared graph feeds
 * them still clips of numbered joints, so each expected value can be worked out from the joint
 * index. A node's settings may change at any moment, but its state keeps the pose it computed
 * until the next update, so the tests call deltaUpdate, even with 0, before they look for a
 * change.
 */
#include "tests/platform/anim/AnimTestSupport.h"

#include "animators/GameSkeletonDeltaNode.h"
#include "animators/GameSkeletonFilterNode.h"
#include "animators/GameSkeletonMTNode.h"
#include "animators/GameSkeletonRRNode.h"
#include "platform/anim/AnimationSet.h"
#include "platform/anim/SkeletonAnimator.h"
#include "platform/anim/SkeletonClipNode.h"

#include <gtest/gtest.h>

namespace {

using namespace wk;

// One frame: joint j turned by (10 j + offset) degrees about x, translated (j, j + 0.5, 2j) + shift.
SkeletonPose numbered(int count, double degrees = 0, double shift = 0) {
    SkeletonPose p;
    for (int j = 0; j < count; ++j) {
        JointPose jp;
        jp.orientation = glm::angleAxis(glm::radians(10.0 * j + degrees), glm::dvec3(1, 0, 0));
        // The three coordinates differ from each other and from joint to joint, so a swapped axis
        // or joint shows. Joint 1 is at (1, 1.5, 2), or at (6, 6.5, 7) with a shift of 5.
        jp.translation = glm::dvec3(j, j + 0.5, 2 * j) + glm::dvec3(shift);
        p.jointPoses.push_back(jp);
    }
    return p;
}

// With a single frame the pose does not depend on time, so a change in the output comes from the
// nodes under test.
std::shared_ptr<SkeletonClipNode> still(const std::string& name, const SkeletonPose& pose) {
    auto c = std::make_shared<SkeletonClipNode>(name);
    c->addFrame(pose, 0);
    return c;
}

void expectPose(const SkeletonPose& got, const SkeletonPose& want, double tol = 1e-9) {
    ASSERT_EQ(got.jointPoses.size(), want.jointPoses.size());
    for (std::size_t j = 0; j < got.jointPoses.size(); ++j) {
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
        // only its size counts.
        const double d = std::abs(glm::dot(got.jointPoses[j].orientation, want.jointPoses[j].orientation));
        EXPECT_NEAR(d, 1.0, tol) << "joint " << j;
        EXPECT_NEAR(glm::length(got.jointPoses[j].translation - want.jointPoses[j].translation), 0.0, tol) << j;
    }
}

// The animator is declared last and so destroyed first, while the set and the skeleton it was
// given by pointer still exist.
struct Graph {
    std::unique_ptr<Skeleton> skeleton = chainSkeleton(4);
    AnimationSet set;
    std::shared_ptr<SkeletonClipNode> a = still("a", numbered(4));
    std::shared_ptr<SkeletonClipNode> b = still("b", numbered(4, 30, 5));
    std::shared_ptr<GameSkeletonRRNode> rr = std::make_shared<GameSkeletonRRNode>("rr");
    std::shared_ptr<GameSkeletonDeltaNode> delta = std::make_shared<GameSkeletonDeltaNode>("delta");
    std::unique_ptr<SkeletonAnimator> animator;
    Graph() {
        rr->baseInput = a;
        rr->rootTransScale = 2;
        // Joint 1 is scaled and not replaced, so its entry of nines must not turn up in any
        // result.
        rr->refTransReplace_v = {{0, 0, 0}, {9, 9, 9}, {0, 7, 0}, {0, 3, 0}};
        delta->baseInput = a;
        delta->deltaSkeletonPose.jointPoses.resize(4);
        // Nodes are played by name, so they have to be in the set before a test calls play.
        for (auto n : std::initializer_list<std::shared_ptr<AnimationNode>>{a, b, rr, delta}) set.addNode(n);
        animator = std::make_unique<SkeletonAnimator>(&set, skeleton.get());
    }
};

TEST(GameSkeletonDeltaNode, IdentityDeltaAndTheComputedDeltaRoundTrip) {
    Graph g;
    g.animator->play("delta");
    expectPose(g.animator->outputPose(), numbered(4));

    // The delta is taken from the first pose to the second. Applied to the input, which equals the
    // first, it must give the second.
    g.delta->computeDeltaSkeletonPose(numbered(4), numbered(4, 30, 5));
    g.animator->deltaUpdate(0);
    expectPose(g.animator->outputPose(), numbered(4, 30, 5));
    // These coordinates are whole numbers and halves, which a double holds exactly, so the
    // translations are compared without a tolerance.
    for (std::size_t j = 0; j < 4; ++j)
        EXPECT_EQ(g.animator->outputPose().jointPoses[j].translation, numbered(4, 30, 5).jointPoses[j].translation);

    g.delta->computeDeltaSkeletonPose(numbered(4), numbered(4));
    for (const JointPose& d : g.delta->deltaSkeletonPose.jointPoses) {
        EXPECT_NEAR(std::abs(d.orientation.w), 1.0, 1e-12);
        EXPECT_EQ(d.translation, glm::dvec3(0));
    }
}

TEST(GameSkeletonRRNode, ScalesTheHipReplacesTheRestAndInvertsBack) {
    Graph g;
    g.animator->play("rr");
    const SkeletonPose& out = g.animator->outputPose();
    EXPECT_EQ(out.jointPoses[1].translation, glm::dvec3(2, 3, 4));  // (1, 1.5, 2) x 2
    EXPECT_EQ(out.jointPoses[2].translation, glm::dvec3(0, 7, 0));
    EXPECT_EQ(out.jointPoses[3].translation, glm::dvec3(0, 3, 0));
    EXPECT_NEAR(std::abs(glm::dot(out.jointPoses[3].orientation, numbered(4).jointPoses[3].orientation)), 1, 1e-12);

    // The inverse works in place, so it gets a copy.
    SkeletonPose stored = out;
    g.rr->inverseComputeSkeletonPose(stored);
    EXPECT_EQ(stored.jointPoses[1].translation, glm::dvec3(1, 1.5, 2));
    // The inverted pose becomes the input, and the node must turn it into the same output again:
    // (1, 1.5, 2) × 2 = (2, 3, 4).
    g.a->frames()[0] = stored;
    g.a->notifyFramesChanged();
    g.animator->deltaUpdate(0);
    EXPECT_EQ(g.animator->outputPose().jointPoses[1].translation, glm::dvec3(2, 3, 4));
}

TEST(GameSkeletonRRNode, InputChangesShowAfterTheNextUpdateAndPosesAreComputedOncePerUpdate) {
    Graph g;
    g.animator->play("rr");
    auto* state = g.animator->getSkeletonState(*g.rr);
    g.rr->baseInput = g.b;
    // Asked again without an update: the pose computed for the last update.
    EXPECT_EQ(state->skeletonPose(g.skeleton.get()).jointPoses[1].translation, glm::dvec3(2, 3, 4));
    // The update makes the state compute again, now from b: (6, 6.5, 7) × 2 = (12, 13, 14).
    g.animator->deltaUpdate(40);
    EXPECT_EQ(state->skeletonPose(g.skeleton.get()).jointPoses[1].translation, glm::dvec3(12, 13, 14));
    g.b->frames()[0].jointPoses[1].translation = glm::dvec3(0);  // frames changed behind its back
    // The notice alone does not refresh a pose that was already computed for this update.
    g.b->notifyFramesChanged();
    EXPECT_EQ(state->skeletonPose(g.skeleton.get()).jointPoses[1].translation, glm::dvec3(12, 13, 14));
    state->setOffset(0);  // any timing change counts as an update
    EXPECT_EQ(state->skeletonPose(g.skeleton.get()).jointPoses[1].translation, glm::dvec3(0));
}

// The input is shared by pointer, while the replacement list is copied, so changing the clone's
// list or pointing it at another input leaves the original as it was.
TEST(GameSkeletonRRNode, CloneIsIndependentButSharesTheInput) {
    Graph g;
    auto copy = g.rr->clone();
    EXPECT_TRUE(copy->name().empty());
    EXPECT_EQ(copy->baseInput, g.rr->baseInput);
    EXPECT_EQ(copy->rootTransScale, 2);
    copy->refTransReplace_v[2] = glm::dvec3(100);
    EXPECT_EQ(g.rr->refTransReplace_v[2], glm::dvec3(0, 7, 0));
    copy->baseInput = g.b;
    EXPECT_EQ(g.rr->baseInput, g.a);
}

TEST(GameSkeletonFilterNode, TakesEachJointFromTheLastInputListingItAndOnlyGrows) {
    Graph g;
    auto c = still("c", numbered(4, 60, 10));
    g.set.addNode(c);
    auto filter = std::make_shared<GameSkeletonFilterNode>("filter");
    filter->inputs = {g.a, g.b, c};
    // Joint 2 is listed for both b and c, and the later input wins, so it comes from c.
    filter->filterBone_a_v = {{0, 1}, {2}, {2, 3}};
    g.set.addNode(filter);
    g.animator->play("filter");
    auto* state = g.animator->getSkeletonState(*filter);
    const SkeletonPose& p = state->skeletonPose(nullptr);
    ASSERT_EQ(p.jointPoses.size(), 4u);
    EXPECT_EQ(p.jointPoses[1].translation, numbered(4).jointPoses[1].translation);
    EXPECT_EQ(p.jointPoses[2].translation, numbered(4, 60, 10).jointPoses[2].translation);

    auto sparse = std::make_shared<GameSkeletonFilterNode>("sparse");
    sparse->inputs = {g.a, g.b};
    // The highest joint listed is 4, so the pose gets five joints. Joints 2 and 3 are listed
    // nowhere and stay at zero translation and identity orientation.
    sparse->filterBone_a_v = {{0, 1}, {4}};
    g.set.addNode(sparse);
    auto big = still("big", numbered(6, 0, 1));
    g.set.addNode(big);
    // Joint 4 does not exist in the four-joint clip b, so the six-joint clip takes its place
    // before the node is played.
    sparse->inputs[1] = big;
    g.animator->play("sparse");
    const SkeletonPose& s = g.animator->getSkeletonState(*sparse)->skeletonPose(nullptr);
    ASSERT_EQ(s.jointPoses.size(), 5u);
    EXPECT_EQ(s.jointPoses[2].translation, glm::dvec3(0));
    EXPECT_EQ(s.jointPoses[3].orientation, glm::dquat(1, 0, 0, 0));
    EXPECT_EQ(s.jointPoses[4].translation, numbered(6, 0, 1).jointPoses[4].translation);
    // Joint 0 alone would need a pose of one joint, but the five already there are kept.
    sparse->filterBone_a_v = {{0}, {}};
    g.animator->deltaUpdate(40);
    EXPECT_EQ(g.animator->getSkeletonState(*sparse)->skeletonPose(nullptr).jointPoses.size(), 5u);
}

TEST(GameSkeletonMTNode, StateTakesTheRebuildCounterItWasMadeWith) {
    Graph g;
    auto mt = std::make_shared<GameSkeletonMTNode>("mt");
    mt->MTID = 3;
    g.set.addNode(mt);
    // The set's nodes share a base state type, so the cast also checks that this node makes its
    // own kind of state.
    auto* state = dynamic_cast<GameSkeletonMTState*>(g.animator->getAnimationState(*mt));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->MTID, 3);
    // The state copied the number when it was made, so a later change on the node does not reach
    // it.
    mt->MTID = 4;
    EXPECT_EQ(state->MTID, 3);
}

}  // namespace
