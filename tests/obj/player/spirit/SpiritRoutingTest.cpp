/*
 * Checks who receives keys and words: the controlled object is asked first, and what it declines
 * falls to the spirit, which flies the camera or runs its keyword table. While the level is paused
 * the controlled object is passed over. The routing tests feed in key events, taps and quick words
 * and then render, because input takes effect during a tick. The keyword tests call the handler
 * directly, and its role words still need a tick end before the roles change.
 */
#include "obj/player/spirit/SpiritPlayer.h"

#include "obj/player/spirit/SpiritPlayerKeywordHandler.h"
#include "say/GameSayUI.h"
#include "tests/obj/player/spirit/SpiritWorld.h"

#include <gtest/gtest.h>

namespace {

// The cube starts behind the camera, so it gains no role until a test asks for one.
struct RoutingFixture : ::testing::Test {
    SpiritWorld w;
    ScriptPlayerTestCube& cube = w.cube("cube", {0, 0, -300}, "Cubey");
    SpiritPlayer& s = w.spirit();

    // Gives the cube control through a real request and one tick. It returns void because
    // ASSERT_EQ needs that.
    void control() {
        s.requestToControl("cube");
        w.render();
        ASSERT_EQ(s.ref_ControlFGOName(), "cube");
    }
    void sayWords(const std::string& words) { w.say().onQuickWordClicked(words); }
};

TEST_F(RoutingFixture, HeldKeysTheControlledObjectDeclinesFlyTheCamera) {
    control();
    w.stage.keyPressed(wk::KeyEvent{'W'});
    w.render();
    EXPECT_NEAR(w.camera().position().z, 40, 1e-9);
    // The key is still held, so a single press moves the camera another 40 units on this tick.
    w.render();
    EXPECT_NEAR(w.camera().position().z, 80, 1e-9);
    w.stage.keyReleased(wk::KeyEvent{'W'});
    w.stage.keyPressed(wk::KeyEvent{'L'});
    w.render();
    EXPECT_NEAR(w.camera().rotation().y, 3.6, 1e-9);
}

TEST_F(RoutingFixture, FreeWordsGoToTheControlledObjectUnlessTheLevelIsPaused) {
    control();
    sayWords("Hello");
    w.render();
    EXPECT_EQ(cube.banner().getSayingWords(), "Hello");

    sayWords("[pause]");  // the cube declines it: the spirit pauses the level
    // Two renders: one to route the words to the spirit, which asks for the pause, and one to let
    // the level take it up.
    w.render();
    w.render();
    ASSERT_TRUE(w.level().bLevelPaused());
    sayWords("Quiet");
    w.render();
    EXPECT_EQ(cube.banner().getSayingWords(), "Hello");
    // Paused, the quick words are the spirit's, reading "[resume]".
    EXPECT_EQ((*s.getQuickWords_v())[8], "[resume]");
    sayWords("[fly]");  // the cube's keyword, but it is not asked while paused
    w.render();
    EXPECT_EQ(cube.playerMovementController()->mode(), ScriptPlayerMovementController::MODE_GROUND);
    sayWords("[resume]");
    w.render();
    w.render();
    // The same word that had no effect during the pause now switches the mode, so the pause alone
    // was holding it back.
    sayWords("[fly]");
    w.render();
    EXPECT_EQ(cube.playerMovementController()->mode(), ScriptPlayerMovementController::MODE_FLY);
}

TEST_F(RoutingFixture, CAndNTappedTogetherGiveDoSomething2AndRWinsOverU) {
    control();
    w.tapKeys({'C', 'N'});
    w.render();  // "[do something 2]": the cube declines, the camera slows down
    // 10 * 0.9375 = 9.375. Had C and N been read as separate taps, C alone would have raised the
    // speed.
    EXPECT_DOUBLE_EQ(s.cameraMovementController()->moveCameraSpeed(), 9.375);
    w.tapKeys({'C'});
    w.render();
    // The step up gives 9.9609375 and not 10, as the two factors are not inverse.
    EXPECT_DOUBLE_EQ(s.cameraMovementController()->moveCameraSpeed(), 9.375 * 1.0625);

    w.tapKeys({'R', 'U'});
    w.render();
    ASSERT_TRUE(w.say().bSayUIOpen());
    EXPECT_EQ(w.say().gameSayUI()->tipList.length(), 3);  // the cube's commands, not its sentences
}

TEST_F(RoutingFixture, WithoutAControlTargetRShowsTheSpiritsCommandsAndUNothing) {
    w.tapKeys({'U'});
    w.render();
    EXPECT_FALSE(w.say().bSayUIOpen());
    w.tapKeys({'R'});
    w.render();
    ASSERT_TRUE(w.say().bSayUIOpen());
    // 18 entries identify the spirit's own list; the cube's command list has 3.
    EXPECT_EQ(w.say().gameSayUI()->tipList.length(), 18);
}

// The base is built first, so s is ready when these two references are taken from it.
struct KeywordFixture : RoutingFixture {
    SpiritPlayerKeywordHandler& k = *s.keywordHandler();
    CameraMovementController& camera = *s.cameraMovementController();
};

TEST_F(KeywordFixture, OnlyTheFirstKeywordOfTheTableActs) {
    // "[stop]" stands first in the words but "[pause]" acts: the order of the table decides, not
    // the position in the text.
    EXPECT_TRUE(k.handleKeyword("[stop] and [pause]"));
    w.render();
    EXPECT_TRUE(w.level().bLevelPaused());
    EXPECT_FALSE(w.level().bLevelTimeStopped());
    EXPECT_FALSE(k.handleKeyword("hello"));
    // A bracketed word outside the spirit's table is reported as not handled, just like plain
    // text.
    EXPECT_FALSE(k.handleKeyword("[walk]"));
}

TEST_F(KeywordFixture, LevelStepsStayWithinTheUnlockedLevelsAndMoveTheCountdown) {
    // Makes levels 0 to 2 reachable from the current level 0.
    w.game.saveUnlockLevelIndex(2);
    // True means the keyword was recognised, even though no level is requested and the index stays
    // at -1.
    EXPECT_TRUE(k.handleKeyword("[level-]"));  // level 0: nothing below
    EXPECT_EQ(w.game.levelRequestDelayIndex(), -1);
    k.handleKeyword("[level+]");
    EXPECT_EQ(w.game.levelRequestDelayIndex(), 1);
    EXPECT_EQ(w.game.countdownTime(), 5000);
    // Lets the countdown run down a little, so that reading 5000 again proves a restart.
    w.render(10);
    k.handleKeyword("[level+]");  // two up, the countdown from the start
    EXPECT_EQ(w.game.levelRequestDelayIndex(), 2);
    EXPECT_EQ(w.game.countdownTime(), 5000);
    k.handleKeyword("[level+]");  // the highest unlocked level: no further
    EXPECT_EQ(w.game.levelRequestDelayIndex(), 2);
    // Steps are counted from the requested level, here 2, and not from the current level 0.
    k.handleKeyword("[level-]");
    EXPECT_EQ(w.game.levelRequestDelayIndex(), 1);
    k.handleKeyword("[level-]");  // aims at the current level: the countdown ends
    EXPECT_EQ(w.game.levelRequestDelayIndex(), -1);
    EXPECT_EQ(w.game.countdownTime(), 0);

    // Returns false although it acts: the next level, 0 + 1, is requested directly and without a
    // countdown.
    EXPECT_FALSE(k.handleKeyword("[test]"));
    ASSERT_NE(w.game.levelRequestToBeCurrent(), nullptr);
    EXPECT_EQ(w.game.levelRequestToBeCurrent()->currentIndex(), 1);
}

TEST(SpiritKeywords, TestOnTheLastLevelChangesNothing) {
    SpiritWorld w;
    w.game.requestToBeCurrent(6);
    // The level change needs some ticks; the limit of 10 keeps a failed change from looping for
    // ever.
    for (int i = 0; i < 10 && w.level().currentIndex() != 6; ++i) w.render();
    ASSERT_EQ(w.level().currentIndex(), 6);
    w.render();
    EXPECT_FALSE(w.spirit().keywordHandler()->handleKeyword("[test]"));
    EXPECT_EQ(w.game.levelRequestToBeCurrent(), nullptr);
    EXPECT_EQ(w.game.levelRequestDelayIndex(), -1);
}

// Without a parameter the word acts on a target that already has a role. "[free]" prefers the
// control or watch target to the attention target, so "c-x" becomes "c--", and attention is freed
// when it is the only one set. A parameter overrides this: "[watch]cube" leaves x its attention.
TEST_F(KeywordFixture, RoleWordsFallBackOnTheTargetsThatAreSet) {
    ScriptPlayerTestCube& x = w.cube("x", {0, 0, -500}, "Xena");
    struct Case {
        const char* words;
        const char* before;  // attention, watch, control
        const char* after;
    } cases[] = {
        {"[attention]", "--x", "x--"},
        {"[attention]", "-x-", "x--"},
        {"[watch]", "--x", "-x-"},
        {"[watch]", "x--", "-x-"},
        {"[control]", "-x-", "--x"},
        {"[control]", "x--", "--x"},
        {"[free]", "c-x", "c--"},
        {"[free]", "cx-", "c--"},
        {"[free]", "x--", "---"},
        {"[control]Xena", "---", "--x"},  // by nickname
        {"[watch]cube", "x--", "xc-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.words) + " " + c.before);
        const auto n = [](char ch) { return ch == '-' ? std::string() : ch == 'c' ? std::string("cube") : std::string(1, ch); };
        s.setRef_AttentionFGOName(n(c.before[0]));
        s.setRef_WatchFGOName(n(c.before[1]));
        s.setRef_ControlFGOName(n(c.before[2]));
        EXPECT_TRUE(k.handleKeyword(c.words));
        s.notifyTimeTickEnd();
        EXPECT_EQ(s.ref_AttentionFGOName(), n(c.after[0]));
        EXPECT_EQ(s.ref_WatchFGOName(), n(c.after[1]));
        EXPECT_EQ(s.ref_ControlFGOName(), n(c.after[2]));
    }
    (void)x;
}

TEST_F(KeywordFixture, ANameThatFindsNoFocusableObjectRequestsNothing) {
    w.level().gameObjectManager()->registerThenBirth(std::make_unique<RecordingObject>("rock", &w.level(), &w.log));
    for (const char* words : {"[attention]rock", "[watch]rock", "[control]rock", "[free]rock", "[control]nobody"}) {
        SCOPED_TRACE(words);
        // The hold-off must be at zero beforehand, because a request would raise it to 125 even
        // for an unknown name. Zero afterwards therefore proves that the handler itself rejected
        // the name.
        w.render(130);  // past any hold-off
        ASSERT_EQ(s.requestToAttentionAutoForbidRenderCount(), 0);
        EXPECT_TRUE(k.handleKeyword(words));
        EXPECT_EQ(s.requestToAttentionAutoForbidRenderCount(), 0);
    }
}

TEST_F(KeywordFixture, RenameGivesTheAttentionTargetTheParameterAsItStands) {
    EXPECT_TRUE(k.handleKeyword("[rename]Nobody"));  // no attention target: nothing
    EXPECT_EQ(cube.nickName(), "Cubey");
    s.setRef_AttentionFGOName("cube");
    // An empty parameter keeps the old nickname.
    k.handleKeyword("[rename]");
    EXPECT_EQ(cube.nickName(), "Cubey");
    k.handleKeyword("[rename] Bob");
    // The leading space is kept, whereas the camera speed keywords read a number past one.
    EXPECT_EQ(cube.nickName(), " Bob");
    // Markup in replayed words stays text in the messages.
    k.handleKeyword("[rename]<font size='90'>Big</font>");
    // The role is emptied so that the request below is a real change and writes its message.
    s.setRef_AttentionFGOName("");
    s.requestToAttention("cube");
    s.notifyTimeTickEnd();
    EXPECT_EQ(w.message(), "Attention <font size='90'>Big</font>");
}

// Zero, text and a missing number leave the speed alone, but a negative one is accepted. The steps
// scale both speeds: up gives 10 * 1.0625 and 90 * 1.03125, down gives 10 * 0.9375 and 90 *
// 0.96875.
TEST_F(KeywordFixture, CameraSpeedsTakeNumbersOtherThanZero) {
    struct Case {
        const char* words;
        double move, rotate;
    } cases[] = {
        {"[set camera move speed]0", 10, 90},
        {"[set camera move speed]fast", 10, 90},
        {"[set camera move speed]", 10, 90},
        {"[set camera move speed]-1", -1, 90},
        {"[set camera rotate speed] 45", 10, 45},
        {"[speed+]", 10.625, 92.8125},
        {"[do something 1]", 10.625, 92.8125},
        {"[speed-]", 9.375, 87.1875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // Both speeds are reset because a change would carry over into the next case.
        camera.setMoveCameraSpeed(10);
        camera.setRotateCameraSpeed(90);
        // The keyword counts as handled even when its number is refused.
        EXPECT_TRUE(k.handleKeyword(c.words));
        EXPECT_DOUBLE_EQ(camera.moveCameraSpeed(), c.move);
        EXPECT_DOUBLE_EQ(camera.rotateCameraSpeed(), c.rotate);
    }
    EXPECT_TRUE(k.handleKeyword("[set language native]"));
    EXPECT_TRUE(k.handleKeyword("[set language english]"));
    EXPECT_EQ(w.say().language(), "en");
}

}  // namespace
