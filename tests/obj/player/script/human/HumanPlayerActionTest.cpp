/*
 * Gives spoken commands to human players on a flat floor and watches the action each one keeps
 * running. That action is readable as text, the keep-on words, so most checks compare strings: a
 * command that is accepted replaces them, a rejected one leaves them, and a finished one drops
 * them or falls back to inertial motion. Commands go straight to the player, past any input box,
 * and take effect over the following stage steps of 40 ms each.
 */
#include "HumanPlayerTestSupport.h"

#include "obj/player/script/ScriptPlayerMovementController.h"
#include "obj/player/script/human/HumanPlayerMotionHandler.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "obj/player/script/human/animators/HumanPlayerAnimationSet.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/SkeletonClipNode.h"
#include "say/Keyword.h"
#include "tests/obj/player/script/PathFloor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace humantest;

// The floor is declared after the world because it is laid in that world's level.
struct Walkers {
    JackWorld jw;
    PathFloor floor{jw.level(), -2000, 2000, -2000, 2000, 0};
    void tick() { jw.w.stage.step(); }
    static void say(TestJack& j, const std::string& words) { j.handleWords(&words); }
    // A null pointer means that no action is kept; the marker text keeps this apart from empty
    // words and lets it be compared like the rest.
    static std::string keepOn(const TestJack& j) {
        const std::string* w = j.humanPlayerInputHandler()->keepOnWords();
        return w ? *w : "<null>";
    }
    static glm::dvec3 at(const TestJack& j) { return j.bodyMesh()->scenePosition(); }
    static double flat(const glm::dvec3& a, const glm::dvec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

// The body has to turn round before it gains speed, so the first tick shows spin at the full value
// and no forward acceleration. Arrival is loose: anywhere within four of its largest steps will
// do.
TEST(HumanPlayerActions, MoveToTurnsAtFullAccelerationThenSnapsAndStopsNearThePoint) {
    Walkers w;
    TestJack& jack = w.jw.jack("Jack");
    for (int i = 0; i < 5; ++i) w.tick();
    ScriptPlayerMovementController* mover = jack.playerMovementController();
    const glm::dvec3 target(-40, 0, -600);  // behind, a little to the side
    Walkers::say(jack, "[move to]-40,0,-600");
    ASSERT_EQ(Walkers::keepOn(jack).rfind("[move to]", 0), 0u);
    w.tick();
    // Facing away: full turning acceleration, the move acceleration left as it was (standing: 0).
    EXPECT_DOUBLE_EQ(std::abs(mover->plan().spinAcceleration.y), mover->rotateAcceleration());
    EXPECT_EQ(mover->plan().offsetAcceleration, 0.0);
    int ticks = 0;
    // The action is over once its words are replaced; the limit of 3000 ticks turns a walk that
    // never arrives into a failure instead of a hang.
    while (Walkers::keepOn(jack).rfind("[move to]", 0) == 0 && ticks < 3000) {
        w.tick();
        ++ticks;
    }
    ASSERT_LT(ticks, 3000);
    const glm::dvec3 end = Walkers::at(jack);
    EXPECT_LT(Walkers::flat(end, target), 4 * mover->maxMoveVelocity() + 0.001);
    // It walked straight at the point: the point lies on its heading line, short of it or just past.
    const glm::dvec3 local(jack.bodyMesh()->inverseSceneTransform() * glm::dvec4(target - end, 0.0));
    // With w = 0 the difference is rotated but not shifted, so local x is how far the point lies
    // to the side of the heading.
    EXPECT_LT(std::abs(local.x), 0.05);
    w.tick();
    EXPECT_EQ(Walkers::keepOn(jack), Keyword::_Motion_By_Inertial);
}

// Too few numbers, words in place of numbers and nothing at all are each refused without
// disturbing the present action. A good command is kept word for word.
TEST(HumanPlayerActions, MoveToNeedsThreeNumbers) {
    Walkers w;
    TestJack& jack = w.jw.jack("Jack");
    w.tick();
    for (const char* words : {"[move to]10,20", "[move to]a,b,c", "[move to]"}) {
        Walkers::say(jack, words);
        EXPECT_EQ(Walkers::keepOn(jack), Keyword::_Motion_By_Inertial) << words;
    }
    Walkers::say(jack, "[move to]10,0,20");
    EXPECT_EQ(Walkers::keepOn(jack), "[move to]10,0,20");
}

// Without a distance, the gap at the moment of speaking is written into the words. Seen from the
// origin, (300, 40, 400) is about 501.6 away in space but 500 on the floor, so a limit measured in
// space is already met on the floor. The words stay unchanged after 400 ticks because following
// has no end of its own.
TEST(HumanPlayerActions, FollowKeepsThePresentDistanceAndNeverEnds) {
    Walkers w;
    TestJack& a = w.jw.jack("A");
    TestJack& b = w.jw.jack("B");
    b.bodyMesh()->setPosition({300, 40, 400});
    w.tick();
    const double gap = glm::length(Walkers::at(b) - Walkers::at(a));
    Walkers::say(a, "[follow]B");
    const std::string words = Walkers::keepOn(a);
    ASSERT_EQ(words.rfind("[follow]B,", 0), 0u);
    // "[follow]B," is 10 characters long, so the rest is the distance, written with enough digits
    // to read back within 1e-9.
    EXPECT_NEAR(std::stod(words.substr(10)), gap, 1e-9);
    for (int i = 0; i < 400; ++i) w.tick();
    // Kept as the three-dimensional gap, compared with the horizontal one: it stops short.
    EXPECT_EQ(Walkers::keepOn(a), words);
    EXPECT_LT(Walkers::flat(Walkers::at(a), Walkers::at(b)), gap);
    EXPECT_GT(Walkers::flat(Walkers::at(a), Walkers::at(b)), gap - 4 * a.playerMovementController()->maxMoveVelocity() - 1);
    // A named distance; a name of nothing focusable starts nothing.
    Walkers::say(a, "[follow]B,50");
    EXPECT_EQ(Walkers::keepOn(a), "[follow]B,50");
    Walkers::say(a, "[follow]Nobody");
    EXPECT_EQ(Walkers::keepOn(a), "[follow]B,50");
}

// The speaker's own action stays as it was; the named human gets a follow order with the speaker
// as its goal. The gap of 200 is filled in when no distance is given.
TEST(HumanPlayerActions, FollowMeWritesTheOtherHumansWords) {
    Walkers w;
    TestJack& a = w.jw.jack("A");
    TestJack& b = w.jw.jack("B");
    b.bodyMesh()->setPosition({0, 0, 200});
    w.tick();
    const std::string before = Walkers::keepOn(a);
    Walkers::say(a, "[follow me]B");
    EXPECT_EQ(Walkers::keepOn(b), "[follow]A,200");
    EXPECT_EQ(Walkers::keepOn(a), before);
    Walkers::say(a, "[follow me]B,30");
    EXPECT_EQ(Walkers::keepOn(b), "[follow]A,30");
}

// The braces are rewritten as a comma list: clip name, speed, then the cycle mark if present. A
// group that is no number leaves speed 1, while 0 is kept as 0. The row with 0 must stay last,
// since the checks after the loop start from it.
TEST(HumanPlayerActions, ActReadsItsSpeedFromBraceGroups) {
    Walkers w;
    TestJack& jack = w.jw.jack("Jack");
    w.tick();
    const struct {
        const char* words;
        const char* keepOn;
    } rows[] = {
        {"[act]anim_human_walk{2}{auto-cycle}", "[act]anim_human_walk,2,{auto-cycle}"},
        {"[act]anim_human_walk{0.5}", "[act]anim_human_walk,0.5"},
        {"[act]{fast}anim_human_walk", "[act]anim_human_walk,1"},
        {"[act]anim_human_walk{0}", "[act]anim_human_walk,0"},
    };
    for (const auto& row : rows) {
        Walkers::say(jack, row.words);
        EXPECT_EQ(Walkers::keepOn(jack), row.keepOn) << row.words;
    }
    // Speed 0 replaced the action and ends at once without playing.
    const std::string before = jack.skeletonAnimator()->getBaseClip()->name();
    w.tick();
    EXPECT_EQ(Walkers::keepOn(jack), "<null>");
    EXPECT_EQ(jack.skeletonAnimator()->getBaseClip()->name(), before);
    // A clip the set does not hold starts nothing.
    Walkers::say(jack, "[stand]");
    // The stand command first puts back a known action; after the ended one the words were null,
    // and an ignored command could not be told from a cleared one.
    Walkers::say(jack, "[act]no_such_clip");
    EXPECT_EQ(Walkers::keepOn(jack), Keyword::_Motion_By_Inertial);
}

// A fresh world for each variant keeps clip times and words of the first from reaching the second.
TEST(HumanPlayerActions, ActEndsAtLengthOverSpeedOrCycles) {
    for (const bool bCycle : {false, true}) {
        Walkers w;
        TestJack& jack = w.jw.jack("Jack");
        w.tick();
        HumanPlayerSkeletonAnimator& a = *jack.skeletonAnimator();
        const auto* clip = dynamic_cast<const wk::SkeletonClipNode*>(a.humanAnimationSet()->getNode("anim_human_walk"));
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->totalDuration(), 1000);
        const int end = static_cast<int>(clip->totalDuration() / 2);
        // Rounds up to whole ticks: (500 + 39) / 40 = 13, as 12 ticks reach only 480 ms.
        const int endTick = (end + 39) / 40;
        Walkers::say(jack, bCycle ? "[act]anim_human_walk{2}{auto-cycle}" : "[act]anim_human_walk{2}");
        for (int n = 1; n < endTick; ++n) {
            w.tick();
            ASSERT_NE(Walkers::keepOn(jack), "<null>") << n;
            // The state's time advances by the full 40 ms per tick even at speed 2; the speed
            // shortens the end time instead.
            EXPECT_NEAR(a.getAnimationStateByName("anim_human_walk")->time(), 40.0 * n, 1e-9);
        }
        w.tick();
        if (!bCycle) {
            // 1000 ms at speed 2: the first tick at or past 500 ms, 520.
            EXPECT_EQ(endTick, 13);
            EXPECT_EQ(Walkers::keepOn(jack), "<null>");
            continue;
        }
        // Restarted from its first frame at the same time; it goes on.
        EXPECT_NEAR(a.getAnimationStateByName("anim_human_walk")->time(), 0.0, 1e-9);
        // Three more rounds' worth of ticks, enough to show that restarting does not wear out the
        // action or alter its words.
        for (int n = 0; n < 3 * endTick; ++n) w.tick();
        EXPECT_EQ(Walkers::keepOn(jack), "[act]anim_human_walk,2,{auto-cycle}");
    }
}

}  // namespace
