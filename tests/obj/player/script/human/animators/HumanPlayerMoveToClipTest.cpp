/*
 * Checks the clip an animator builds for a reach, made by setClip_BoneMoveTo_DeltaMove, and for a
 * throw, made by setClip_BoneMoveTo_TargetRotate_a. A successful call rewrites the frames and
 * durations of the animator's move-to node, raises its MTID and returns the total time in
 * milliseconds, while the shown pose and the delta pose stay as they were. The motion appears once
 * anim_BaseClip plays that node, which the tests do in 40 ms ticks through Clip::tick. The last
 * test leaves clips aside and checks which joints the resets of the delta pose clear.
 */
#include "PosingTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace posingtest;
using Step = HumanPlayerSkeletonAnimator::BoneRotateStep;

struct Clip : Posed {
    using Posed::Posed;
    GameSkeletonMTNode& node() const { return *a->boneMoveToNode(); }
    std::string name() const { return a->BoneMoveToNodeName(); }
    wk::AnimationState& state() { return *a->getAnimationState(node()); }
    // Plays the clip as the keep-on actions do, one tick a call; the clip time after the tick.
    double tick() {
        // The false skips the crossfade, so the node is the base clip from the first call on. The
        // NAN speed leaves the clip's speed as it is.
        a->anim_BaseClip(name(), NAN, NAN, false);
        return state().time();
    }
    // Some posing in the delta pose, so that restoring it is seen.
    void pose() {
        a->setDeltaSkelPose_BoneFK_DeltaRotate(12, deg(5), deg(5), 0);
        a->setDeltaSkelPose_BoneFK_DeltaRotate(6, 0, deg(30), 0);
        a->setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, 0.01 * L(), 0);
    }
    // A point `distance` from the right hand that body IK brings the hand within `tolerance` of,
    // and where the hand ends.
    struct Reachable {
        glm::dvec3 target, reached;
    };
    // Tries a fixed list of directions and returns the first that works, or nullopt when none
    // does, so callers assert the result before using it. The distance is in model units, but the
    // tolerance is in hip lengths.
    std::optional<Reachable> reachablePoint(double distance, double tolerance = 1e-6) {
        const glm::dvec3 hand = P(11);
        for (const glm::dvec3& dir : {glm::dvec3(-0.3, -0.5, 0.8), glm::dvec3(0, -0.7, 0.7), glm::dvec3(-0.2, 0.3, 0.9),
                                      glm::dvec3(0, -1, 0.2), glm::dvec3(-0.5, -0.5, 0.5), glm::dvec3(-0.2, 0.8, 0.6),
                                      glm::dvec3(0, 0.6, 0.8), glm::dvec3(-0.4, 0.7, 0.6), glm::dvec3(0.2, 0.9, 0.3)}) {
            const glm::dvec3 target = hand + distance * glm::normalize(dir);
            const wk::SkeletonPose saved = delta();
            HumanPlayerSkeletonAnimatorTestAccess::bodyIK(*a, 11, target);
            const glm::dvec3 reached = P(11);
            // The trial IK wrote into the delta pose, so the saved pose goes back. The zero step
            // then evaluates it again; without it P(11) would still give the hand of the trial.
            delta() = saved;
            a->deltaUpdate(0);
            if (glm::length(reached - target) < tolerance * L()) return Reachable{target, reached};
        }
        return std::nullopt;
    }
};

TEST(HumanMoveToClip, ReachLengthsHoldsAndMisses) {
    const struct {
        const char* what;
        double gain;  // hip lengths the hand moves
        double miss;  // how near it comes, at most (500 ms per hip length gained, in whole ticks)
        // The total is the way out, an 80 ms hold and the way back. The hold value is the middle
        // of the pause, for example 480 + 40 = 520 of 1040.
        int total, hold;
    } reaches[] = {
        {"a small gain takes one tick each way", 0.05, 1e-6, 160, 80},
        {"one hip length takes 480 ms each way", 1.0, 0.04, 1040, 520},
    };
    for (const char* character : {"", "andy"}) {
        for (const auto& c : reaches) {
            SCOPED_TRACE(std::string(c.what) + " " + character);
            Clip clip(character, false);
            ASSERT_TRUE(clip.ok);
            clip.pose();
            const auto reach = clip.reachablePoint(c.gain * clip.L(), c.miss);
            ASSERT_TRUE(reach);
            const glm::dvec3* target = &reach->target;
            const wk::SkeletonPose shown = clip.a->outputPose(), delta = clip.delta();
            const int id = clip.node().MTID;
            // The move is relative to the hand as shown now, which is why reachablePoint has to
            // undo its trials first.
            EXPECT_EQ(clip.a->setClip_BoneMoveTo_DeltaMove(11, *target - clip.P(11), 0), c.total);
            EXPECT_EQ(clip.node().MTID, id + 1);
            EXPECT_TRUE(samePose(clip.a->outputPose(), shown, 1e-12));
            EXPECT_TRUE(samePose(clip.delta(), delta, 0));
            ASSERT_EQ(clip.node().frames().size(), 4u);
            // The time of one way: (160 - 80) / 2 = 40 and (1040 - 80) / 2 = 480. The fourth frame
            // ends the clip, so its duration is 0.
            const int t = (c.total - 80) / 2;
            EXPECT_EQ(clip.node().durations(), (std::vector<std::uint32_t>{std::uint32_t(t), 80, std::uint32_t(t), 0}));

            // Played as the base clip: the hold falls on a tick, with the hand at the target.
            double time = 0;
            // The bound of 100 ends the loops if the clip time stops short of the goal; the longer
            // case needs 1040 / 40 = 26 ticks.
            int ticks = 0;
            while (time < c.hold && ticks < 100) time = clip.tick(), ++ticks;
            EXPECT_EQ(time, c.hold);
            EXPECT_EQ(ticks, c.hold / 40);
            // Measured from where the IK trial ended and not from the target, since the long reach
            // may stop up to 0.04 hip lengths short of it.
            EXPECT_LT(glm::length(clip.P(11) - reach->reached), 1e-6 * clip.L());
            while (time < c.total && ticks < 100) time = clip.tick(), ++ticks;
            EXPECT_EQ(time, c.total);
            EXPECT_TRUE(samePose(clip.a->outputPose(), shown, 1e-9)) << "back to the base pose";
        }
    }
}

TEST(HumanMoveToClip, ReachesThatMissChangeNothing) {
    const struct {
        const char* what;
        int bone;
        glm::dvec3 move;  // in hip lengths
        int mode;
    } misses[] = {
        {"ends 48 or more from the target", 11, {0, 5, 0}, 0},
        {"no move at all", 11, {0, 0, 0}, 0},
        {"another mode", 11, {0, -0.1, 0.1}, 1},
        {"not a hand", 3, {0, -0.1, 0.1}, 0},
        {"not a finite move", 7, {NAN, 0, 0}, 0},
        {"an infinite move", 7, {0, INFINITY, 0}, 0},
    };
    for (const auto& c : misses) {
        SCOPED_TRACE(c.what);
        Clip clip("", false);
        ASSERT_TRUE(clip.ok);
        clip.pose();
        // An earlier reach, which a miss must leave as it is.
        const auto reach = clip.reachablePoint(0.3 * clip.L());
        ASSERT_TRUE(reach);
        ASSERT_GT(clip.a->setClip_BoneMoveTo_DeltaMove(11, reach->target - clip.P(11), 0), 0);
        // Copies, because node() hands out the live node and a reference would be compared with
        // itself.
        const std::vector<wk::SkeletonPose> frames = clip.node().frames();
        const std::vector<std::uint32_t> durations = clip.node().durations();
        const int id = clip.node().MTID;
        const wk::SkeletonPose shown = clip.a->outputPose(), delta = clip.delta();
        EXPECT_EQ(clip.a->setClip_BoneMoveTo_DeltaMove(c.bone, c.move * clip.L(), c.mode), -1);
        // A raised MTID makes the base-clip driver restart the clip, so a refused reach must leave
        // it alone.
        EXPECT_EQ(clip.node().MTID, id);
        EXPECT_EQ(clip.node().durations(), durations);
        ASSERT_EQ(clip.node().frames().size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(samePose(clip.node().frames()[i], frames[i], 0));
        EXPECT_TRUE(samePose(clip.a->outputPose(), shown, 1e-12));
        EXPECT_TRUE(samePose(clip.delta(), delta, 0));
    }
}

TEST(HumanMoveToClip, ThrowSegmentsAndRelease) {
    Clip clip("", false);
    ASSERT_TRUE(clip.ok);
    clip.pose();
    const glm::dquat q5 = clip.q(5), q6 = clip.q(6), q7 = clip.q(7);
    // The extra turn is the right-hand factor, so it goes about the joint's own y axis.
    const auto turned = [](const glm::dquat& q, double degrees) { return q * glm::angleAxis(deg(degrees), glm::dvec3(0, 1, 0)); };
    // A step gets less time the further its joints have to turn: 120 ms at rest, 80 at 90 degrees,
    // 40 past 120. Several joints count by the mean of their cosines. With one at rest and one at
    // 150 degrees that is (1 - 0.866) / 2 = 0.067, close to the 0 of a 90 degree turn, hence 80;
    // the 150 degrees alone would give 40.
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::uint32_t> durations;
    } cases[] = {
        {"joints at their targets", {{{5, 6, 7}, {q5, q6, q7}}}, {0, 120, 0}},
        {"a turn past 120 degrees", {{{6}, {turned(q6, 130)}}}, {0, 40, 0}},
        {"a turn of 90 degrees", {{{6}, {turned(q6, 90)}}}, {0, 80, 0}},
        {"the mean of the cosines", {{{5, 6}, {q5, turned(q6, 150)}}}, {0, 80, 0}},
        // Both steps measure from the pose shown at the call, not from the step before.
        {"two steps on one joint", {{{6}, {turned(q6, 90)}}, {{6}, {q6}}}, {0, 80, 120, 0}},
        {"no steps", {}, {0, 0}},
    };
    // The cases can share one animator because the clip is built but not played: the shown pose,
    // from which the turns are measured, is the same for the next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wk::SkeletonPose shown = clip.a->outputPose(), delta = clip.delta();
        const int id = clip.node().MTID;
        int total = 0;
        for (std::uint32_t d : c.durations) total += static_cast<int>(d);
        EXPECT_EQ(clip.a->setClip_BoneMoveTo_TargetRotate_a(c.steps), total);
        EXPECT_EQ(clip.node().durations(), c.durations);
        EXPECT_EQ(clip.node().MTID, id + 1);
        EXPECT_TRUE(samePose(clip.a->outputPose(), shown, 1e-12));
        EXPECT_TRUE(samePose(clip.delta(), delta, 0));
    }

    // A throw after a reach: its first segment is 0, so the release is duration 1 alone.
    const auto reach = clip.reachablePoint(0.5 * clip.L());
    ASSERT_TRUE(reach);
    ASSERT_GT(clip.a->setClip_BoneMoveTo_DeltaMove(11, reach->target - clip.P(11), 0), 0);
    // The reach leaves a first duration above 0, so the 0 expected below has to come from the
    // throw.
    ASSERT_NE(clip.node().durations()[0], 0u);
    const glm::dquat windUp = turned(q6, 100), release = turned(q6, 10);
    // The durations are 0, one for each step, and 0. Since the start frame lasts 0 ms, the wind-up
    // shows at time 0, and the release step is reached after d[1].
    const std::vector<Step> steps = {{{6, 7}, {windUp, q7}}, {{6}, {release}}};
    const int total = clip.a->setClip_BoneMoveTo_TargetRotate_a(steps);
    const auto& d = clip.node().durations();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0], 0u);
    EXPECT_EQ(total, static_cast<int>(d[1] + d[2]));
    double time = 0;
    int ticks = 0;
    while (time < d[0] + d[1] && ticks < 100) time = clip.tick(), ++ticks;
    EXPECT_EQ(time, d[0] + d[1]);
    // At the release moment the arm shows the release step.
    EXPECT_NEAR(std::abs(glm::dot(clip.q(6), release)), 1, 1e-9);
    while (time < total && ticks < 100) time = clip.tick(), ++ticks;
    EXPECT_EQ(time, total);

    // Rebuilt while it is the base clip: the new clip starts from the pose it showed.
    const wk::SkeletonPose playing = clip.a->getSkeletonState(clip.node())->skeletonPose(clip.skeleton);
    const std::vector<Step> three = {{{6}, {windUp}}, {{6}, {release}}, {{7}, {q7}}};
    const wk::SkeletonPose shownThen = clip.a->outputPose();
    clip.a->setClip_BoneMoveTo_TargetRotate_a(three);
    EXPECT_TRUE(samePose(clip.a->outputPose(), shownThen, 1e-9));
    // Three steps between a start and an end frame, both of which hold the pose that was playing.
    ASSERT_EQ(clip.node().frames().size(), 5u);
    EXPECT_TRUE(samePose(clip.node().frames()[0], playing, 1e-12));
    EXPECT_TRUE(samePose(clip.node().frames()[4], playing, 1e-12));
}

TEST(HumanMoveToClip, Resets) {
    Clip clip;
    ASSERT_TRUE(clip.ok);
    const auto posed = [&] {
        // Angles of 3 + j degrees and a z of 1 keep every joint away from identity and zero, so
        // that any reset can be seen.
        for (int j = 0; j < N; ++j) {
            clip.delta().jointPoses[j].orientation = glm::angleAxis(deg(3 + j), glm::normalize(glm::dvec3(1, 2, 3)));
            clip.delta().jointPoses[j].translation = glm::dvec3(j, 2 * j, 1);
        }
        clip.a->deltaUpdate(0);
        return clip.delta();
    };
    // Finds the reset joints by comparing with the pose before. Translations are compared from
    // joint 2 up, because a reset that covers joint 1 clears its translation too, which the
    // callers check.
    const auto resetJoints = [&](const wk::SkeletonPose& before) {
        std::vector<int> reset;
        for (int j = 0; j < N; ++j)
            if (clip.delta().jointPoses[j].orientation != before.jointPoses[j].orientation) reset.push_back(j);
        for (int j : reset) EXPECT_EQ(clip.delta().jointPoses[j].orientation, glm::dquat(1, 0, 0, 0)) << j;
        for (int j = 2; j < N; ++j) EXPECT_EQ(clip.delta().jointPoses[j].translation, before.jointPoses[j].translation) << j;
        return reset;
    };

    wk::SkeletonPose before = posed();
    clip.a->resetDeltaSkelPose();
    std::vector<int> all;
    // Joint 0 is left out: the full reset keeps both its turn and its translation, although
    // resetDeltaSkelPoseOfJoint(0) below does clear its turn.
    for (int j = 1; j < N; ++j) all.push_back(j);
    EXPECT_EQ(resetJoints(before), all);
    EXPECT_EQ(clip.delta().jointPoses[1].translation, glm::dvec3(0));
    EXPECT_EQ(clip.delta().jointPoses[0].translation, before.jointPoses[0].translation);

    for (int j : {1, 5, 0}) {
        before = posed();
        clip.a->resetDeltaSkelPoseOfJoint(j);
        EXPECT_EQ(resetJoints(before), std::vector<int>{j});
        EXPECT_EQ(clip.delta().jointPoses[1].translation == glm::dvec3(0), j == 1);
    }

    // The joints an IK move turns, as the posing rules list them.
    const std::vector<int> legs = {15, 16, 17, 18, 19, 20};
    // Indexed by the joint that is moved. Entry 11, the right hand, is {8, 9, 10}: the joints that
    // carry the hand, without the hand itself.
    const std::vector<std::vector<int>> table = {
        {}, legs, legs, {2, 15, 16, 17, 18, 19, 20}, {2, 3}, {4}, {4, 5}, {4, 5, 6}, {2, 3}, {8}, {8, 9},
        {8, 9, 10}, {3}, {3, 12}, {12, 13}, legs, {15}, {15, 16}, legs, {18}, {18, 19}, {}};
    // Runs one past the last joint on purpose: the final empty entry says that an index of N
    // resets nothing.
    for (int j = 0; j <= N; ++j) {
        before = posed();
        clip.a->resetDeltaSkelPoseAsMoveJoint(j);
        EXPECT_EQ(resetJoints(before), table[static_cast<std::size_t>(j)]) << "joint " << j;
        EXPECT_EQ(clip.delta().jointPoses[1].translation == glm::dvec3(0), j == 1) << "joint " << j;
    }
}

}  // namespace
