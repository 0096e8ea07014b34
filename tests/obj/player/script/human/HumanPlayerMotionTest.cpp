/*
 * Drives a human's motion handler in a small level and checks which base clip, joint heights and
 * input words come out. The fixture owns the level and reaches Jack's animator, motion handler and
 * movement plan through him. Some tests fill the plan or call the handler directly, others let
 * whole level ticks run so that input, keep-on and the ground check take part. Heights are
 * model-space joint positions, and with Jack on the ground his lowest joint is at 10. Tests that
 * need exact heights settle him first, which freezes the clip.
 */
#include "HumanPlayerTestSupport.h"

#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "platform/anim/AnimationNode.h"
#include "platform/anim/AnimationState.h"
#include "say/Keyword.h"
#include "tests/obj/player/script/PathFloor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace humantest;

struct Jack {
    JackWorld jw;
    TestJack* jack = nullptr;
    explicit Jack(bool bFemale = false) {
        jack = &jw.jack("Jack", [&](TestJack& j) { j.bFemale = bFemale; });
    }
    HumanPlayerSkeletonAnimator& animator() const { return *jack->skeletonAnimator(); }
    HumanPlayerMotionHandler& motion() const { return *jack->humanPlayerMotionHandler(); }
    wk::MoverPlan& plan() const { return jack->playerMovementController()->plan(); }
    std::string base() const { return animator().getBaseClip()->name(); }
    // Takes the minimum over joints 1 to 20 and leaves joint 0 out. The result follows the pose
    // last applied by the animator, so a pose set by hand may need an update before it shows here.
    double lowest() const {
        double y = INFINITY;
        for (int j = 1; j < 21; ++j) {
            glm::dvec3 p;
            animator().getJointModelPosition(j, p);
            y = std::min(y, p.y);
        }
        return y;
    }
    glm::dvec3 joint(int j) const {
        glm::dvec3 p;
        animator().getJointModelPosition(j, p);
        return p;
    }
    // One level tick of the human (input, keep-on, ground check), at the level's own clock.
    void tick() { jw.w.stage.step(); }
    // Standing still on its clip's frozen pose, on the ground.
    void settle() {
        for (int i = 0; i < 10; ++i) tick();
        // With the rate at 0 the clip no longer moves the joints, so later height changes come
        // from the pose deltas and the ground handling alone and can be compared to 1e-9.
        animator().setPlaybackRate(0);
        // Waits until no fall is running and the lowest joint is at 10. The 40 tick limit keeps a
        // human who never lands from hanging the test; the callers then fail on their own height
        // assertion.
        for (int i = 0; i < 40 && (motion().bDowning() || std::abs(lowest() - 10) > 1e-9); ++i) tick();
        tick();
    }
};

TEST(HumanPlayerMotion, BaseClipFollowsTheMover) {
    // One plan state and the clip it must select. The expected speeds show the ratios at H 100:
    // half the velocity for the walk clips (2.5 gives 1.25), a quarter for the run (3.5 gives
    // 0.875), the velocity itself for side and backward steps, and spin over 40 for turns (150
    // gives 3.75), whatever the spin's sign.
    struct Row {
        const char* name;
        bool bFemale;
        double v, heading, side, cap, spin;
        const char* idle;
        const char* clip;
        double speed;
    };
    // H is 100: walk 2.5, run 3.5, turn 150 degrees per second.
    const Row rows[] = {
        {"walk", false, 2.5, 0, 0, 2.5, 0, "[stand]", "anim_human_walk", 1.25},
        {"female walk", true, 2.5, 0, 0, 2.5, 0, "[stand]", "anim_human_femalewalk", 1.25},
        {"run by the plan's cap", false, 2.5, 0, 0, 3.5, 0, "[stand]", "anim_human_run", 0.625},
        {"female run", true, 3.5, 0, 0, 3.5, 0, "[stand]", "anim_human_run", 0.875},
        {"left", false, 2, 0, -90, 2.5, 0, "[stand]", "anim_human_leftwalk", 2},
        {"right", false, 2, 0, 90, 2.5, 0, "[stand]", "anim_human_rightwalk", 2},
        {"back", false, 2, 180, 0, 2.5, 0, "[stand]", "anim_human_backwardwalk", 2},
        {"turn left", false, 0, 0, 0, 2.5, -150, "[stand]", "anim_human_turnleft", 3.75},
        {"turn right", false, 0, 0, 0, 2.5, 150, "[stand]", "anim_human_turnright", 3.75},
        {"stand", false, 0, 0, 0, 2.5, 0, "[stand]", "anim_human_stand", 0.25},
        {"sit", false, 0, 0, 0, 2.5, 0, "[sit]", "anim_human_siting", 0.25},
    };
    for (const Row& r : rows) {
        Jack j(r.bFemale);
        ASSERT_NEAR(j.jack->hipLength(), 100, 1e-4);
        j.jack->humanPlayerInputHandler()->setIdleOnWords(r.idle);
        for (int i = 0; i < 6; ++i) {
            wk::MoverPlan& p = j.plan();
            p.offsetVelocity = r.v;
            p.offsetDirectionX = r.heading;
            p.offsetDirectionY = r.side;
            // A literal 3.5 could land on either side of the human's own run speed, which is
            // computed from a hip length known only to 1e-4, so the run rows take the exact value
            // from him.
            p.maxOffsetVelocity = r.cap == 3.5 ? j.jack->runSpeed : r.cap;  // H is 100 within rounding
            p.spinVelocity = {0, r.spin, 0};
            j.motion().animBySpeed();
        }
        EXPECT_EQ(j.base(), r.clip) << r.name;
        EXPECT_NEAR(j.animator().getAnimationStateByName(r.clip)->speed(), r.speed, 1e-5) << r.name;
    }
}

TEST(HumanPlayerMotion, KeyPrecedencePerMode) {
    {  // mode 0: W before S, the body walks ahead
        Jack j;
        // The first four flags are W, A, S and D in that order, so this call holds W and S
        // together.
        j.motion().handleOPT(true, false, true, false, false, false);
        EXPECT_EQ(j.plan().offsetDirectionX, 0);
        EXPECT_EQ(j.plan().offsetDirectionY, 0);
        ASSERT_TRUE(j.jack->humanPlayerInputHandler()->keepOnWords());
        EXPECT_EQ(*j.jack->humanPlayerInputHandler()->keepOnWords(), Keyword::_Motion_By_OPT);
        // A and D: left first
        j.motion().handleOPT(false, true, false, true, false, false);
        EXPECT_EQ(j.plan().offsetDirectionY, -90);
    }
    {  // mode 1: S wins over W and D over A, as the same steps by S and D alone; the clip stands still
        // Each key set gets a fresh Jack, so the returned positions of joint 11, the right hand,
        // differ only by the keys. The zero-length update applies the pose without advancing time,
        // which is why the clip times can be compared exactly.
        const auto posed = [](bool bW, bool bA, bool bS, bool bD) {
            Jack j;
            j.motion().posingBody();
            const double time = j.animator().activeState()->time();
            j.motion().handleOPT(bW, bA, bS, bD, false, false);
            j.animator().deltaUpdate(0);
            EXPECT_EQ(j.animator().activeState()->time(), time);
            return j.joint(11);
        };
        const glm::dvec3 both = posed(true, true, true, true);
        const glm::dvec3 sd = posed(false, false, true, true);
        const glm::dvec3 wa = posed(true, true, false, false);
        EXPECT_LT(glm::length(both - sd), 1e-9);
        // Guards the comparison above: if the keys moved nothing, both distances would be 0 and
        // the first check would pass for the wrong reason.
        EXPECT_GT(glm::length(both - wa), 0.5);
    }
}

TEST(HumanPlayerMotion, DeepPoseRisesATenthOfHPerTick) {
    Jack j;
    j.settle();
    ASSERT_EQ(j.base(), "anim_human_stand");
    ASSERT_NEAR(j.lowest(), 10, 1e-9);
    // Sinks the whole body by 35, from 10 to -25. At H 100 a tick may lift it by at most 10, so
    // the 35 take three full steps and one of 5.
    j.animator().setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, -35, 0);
    ASSERT_NEAR(j.lowest(), -25, 1e-9);
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        j.tick();
        seen.push_back(j.lowest());
    }
    // Rises of 0.1, 0.1, 0.1 and 0.05 H, then on the ground.
    const std::vector<double> expected = {-15, -5, 5, 10, 10};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-6) << i;
}

TEST(HumanPlayerMotion, LiftedPoseHangsThenFallsOntoTheGround) {
    Jack j;
    j.settle();
    ASSERT_NEAR(j.lowest(), 10, 1e-9);
    j.animator().setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, 50, 0);
    j.tick();  // shows the lift; the fall begins
    const int begun = j.jw.level().levelTime();
    EXPECT_TRUE(j.motion().bDowning());
    std::vector<std::pair<int, double>> drops;
    double last = j.lowest();
    // Needs at least two recorded drops and a landing before it stops, with 40 ticks as the limit.
    // Ticks during the hang leave the height unchanged and therefore add no entry.
    for (int i = 0; i < 40 && !(drops.size() > 1 && std::abs(j.lowest() - 10) < 1e-9); ++i) {
        j.tick();
        const double now = j.lowest();
        if (now != last) drops.emplace_back(j.jw.level().levelTime() - begun, last - now);
        last = now;
    }
    ASSERT_GE(drops.size(), 3u);
    // The first drop comes at the first tick past the 500 ms hang: at 520 ms with 40 ms ticks, by
    // 0.5 (0.98 t + 0.98 (t + 40)) 0.04 with t = 20; each later full drop is 1.568 larger.
    EXPECT_EQ(drops[0].first, 520);
    EXPECT_NEAR(drops[0].second, 1.568, 1e-9);
    // The last drop is left out because the ground cuts it short. Starting at 60, the drops of
    // 1.568, 3.136, 4.704 and so on add up to 43.904 after seven, so the eighth has only 6.096
    // left to fall.
    for (std::size_t i = 1; i + 1 < drops.size(); ++i) EXPECT_NEAR(drops[i].second - drops[i - 1].second, 1.568, 1e-9) << i;
    EXPECT_NEAR(j.lowest(), 10, 1e-9);
    j.tick();  // the next check finds it on the ground
    EXPECT_FALSE(j.motion().bDowning());
    EXPECT_NEAR(j.lowest(), 10, 1e-9);
}

TEST(HumanPlayerMotion, NothingIsGroundedDuringACrossfade) {
    Jack j;
    for (int i = 0; i < 10; ++i) j.tick();
    j.plan().offsetVelocity = 2.5;
    j.plan().maxOffsetVelocity = 2.5;
    j.motion().animBySpeed();  // to the walk clip: a crossfade for 160 ms
    // Cleared only after the walk clip has been chosen, so the crossfade is already running when
    // the body is sunk.
    j.plan().offsetVelocity = 0;
    j.animator().setDeltaSkelPose_BoneIK_DeltaMove_HipNoReverse(0, -35, 0);
    j.animator().deltaUpdate(0);
    const double sunk = j.lowest();
    // Called directly instead of through a tick, because a tick would advance the clock and move
    // the blend. The zero-length updates on either side only apply the pose, so an unchanged
    // height means the check did not correct it.
    j.motion().handlePhysicsCheck();
    j.animator().deltaUpdate(0);
    EXPECT_EQ(j.lowest(), sunk);
}

TEST(HumanPlayerMotion, SitWithAndWithoutASeat) {
    {
        Jack j;
        for (int i = 0; i < 10; ++i) j.tick();
        // The temporary string lives until the end of this full expression, so the pointer is
        // valid for the duration of the call.
        j.jack->handleWords(&static_cast<const std::string&>(std::string(Keyword::Sit)));
        // NaN stands for no requested height, and since it equals nothing, itself included, it has
        // to be tested with isnan.
        EXPECT_TRUE(std::isnan(j.motion().requestSitHeight()));
        for (int i = 0; i < 10; ++i) j.tick();
        EXPECT_EQ(j.base(), "anim_human_siting");
    }
    {
        Jack j;
        for (int i = 0; i < 10; ++i) j.tick();
        PathFloor seat(j.jw.level(), -100, 100, -100, 0, 45);
        const std::string sit = Keyword::Sit;
        j.jack->handleWords(&sit);
        // The request is the 45 given to the seat plus 10.
        EXPECT_NEAR(j.motion().requestSitHeight(), 55, 1e-9);
        for (int i = 0; i < 10; ++i) j.tick();
        EXPECT_EQ(j.base(), "anim_human_siting");
        // Set on the first settled tick; the clip has moved on one tick since.
        EXPECT_NEAR(j.joint(1).y, 55, 0.5);
        // The request is used up once the height has been applied, so a later sit does not inherit
        // it.
        EXPECT_TRUE(std::isnan(j.motion().requestSitHeight()));
    }
}

}  // namespace
