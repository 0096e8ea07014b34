/*
 * Drives a running test game frame by frame and checks how it starts up, changes levels and saves
 * scripts. A level is asked for with requestToBeCurrent; once accepted it waits as the pending
 * request until its assets are reported ready, and a later render makes it current. Tests steer
 * this with the store's bAnswerAssetsAtOnce flag, which holds a level in the pending state when it
 * is off. They read side effects and their order from the call log, which is cleared just before
 * the step under test.
 */
#include "tests/game/GameTestSupport.h"

#include "platform/core/PlatformError.h"

#include "game/GameInfoManager.h"
#include "platform/display/TextBlock.h"

#include <gtest/gtest.h>

namespace {

// Each of the three frames moves the start-up phase on by one, from 0 to 3, so the checks between
// them depend on stepping a single frame at a time.
TEST(MainGameTest, StartsThroughItsPhasesAndTakesOverAtTheRenderAfterAssetsAreReady) {
    RunningGame g;
    EXPECT_EQ(g.game.startupPhase(), 0);
    EXPECT_EQ(g.game.gameInit()->parent(), &g.game);  // the cover is shown at placement

    g.frames(1);
    EXPECT_EQ(g.log.count("initGame"), 1);
    EXPECT_EQ(g.game.startupPhase(), 1);

    g.frames(1);  // phase 1: level built, assets answered at once, take-over at this frame's render
    EXPECT_EQ(g.log.count("create0"), 1);
    ASSERT_NE(g.game.currentGameLevel(), nullptr);
    EXPECT_EQ(g.game.levelRequestToBeCurrent(), nullptr);
    EXPECT_EQ(g.game.startupPhase(), 2);
    EXPECT_EQ(g.game.getChildIndex(g.level()), 0);  // the view sits under everything

    g.frames(1);  // the level's own first render removes the cover, not the logo
    EXPECT_EQ(g.game.startupPhase(), 3);
    EXPECT_FALSE(g.game.contains(*g.game.gameInit()));
    EXPECT_EQ(g.level().renderCount(), 1);
}

TEST(MainGameTest, RequestsAreRefusedWhileASwitchIsPending) {
    RunningGame g;
    g.startUp();
    // With its assets unanswered, level 2 stays pending for the rest of the test, which is the
    // state the later requests have to meet.
    g.game.store().bAnswerAssetsAtOnce = false;
    EXPECT_TRUE(g.game.requestToBeCurrent(2));
    ASSERT_NE(g.game.levelRequestToBeCurrent(), nullptr);
    g.log.clear();
    EXPECT_FALSE(g.game.requestToBeCurrent(3));
    EXPECT_FALSE(g.game.requestToBeCurrent(3, "other", true, 5000));
    EXPECT_TRUE(g.log.calls.empty());
    // An index of -1 means no countdown is armed: the delayed form is refused outright, not kept
    // for later.
    EXPECT_EQ(g.game.levelRequestDelayIndex(), -1);
}

TEST(MainGameTest, ImmediateSwitchStopsPadBlocksSavesAndShowsTheLogo) {
    RunningGame g;
    g.startUp();
    g.log.clear();
    GameLevel* old = g.game.currentGameLevel();
    ASSERT_TRUE(g.game.requestToBeCurrent(2));
    // The order counts: the pad stops and the input script is saved while the old level is still
    // current, and level 2 is built after that.
    EXPECT_EQ(g.log.calls, (std::vector<std::string>{"pad.stop", "scripts.saveInput", "create2"}));
    EXPECT_TRUE(g.game.contains(*g.game.gameLogo()));
    // An accepted request has not switched anything yet, so callers still see the old level until
    // the next render.
    EXPECT_EQ(g.game.currentGameLevel(), old);

    g.frames(1);  // old level's last frame (blocked), then the take-over in the same render
    ASSERT_NE(g.game.currentGameLevel(), nullptr);
    EXPECT_EQ(g.game.currentGameLevel()->currentIndex(), 2);
    EXPECT_TRUE(g.game.contains(*g.game.gameLogo()));
    g.frames(1);  // the new level's first render removes the logo
    EXPECT_FALSE(g.game.contains(*g.game.gameLogo()));
}

TEST(MainGameTest, StoryPathAndAutoSaveArguments) {
    RunningGame g;
    g.startUp();
    g.log.clear();
    // Start-up may have set the story itself, so the later check compares with this count and not
    // with zero.
    const int changes = g.game.store().storyChanges;
    // This request must leave the store's story alone, and its false argument keeps the input
    // script from being saved.
    ASSERT_TRUE(g.game.requestToBeCurrent(1, "", false));
    EXPECT_EQ(g.game.store().storyChanges, changes);
    EXPECT_EQ(g.log.count("scripts.saveInput"), 0);
    // One frame for level 1 to take over and one for its first render. Without them the next
    // request would meet a pending switch and be refused.
    g.frames(2);
    ASSERT_TRUE(g.game.requestToBeCurrent(2, "mine"));
    EXPECT_EQ(g.game.store().story, std::optional<std::string>("mine"));
}

TEST(MainGameTest, UnknownLevelIndexIsRefusedBeforeAnythingStops) {
    RunningGame g;
    g.startUp();
    g.log.clear();
    EXPECT_FALSE(g.game.requestToBeCurrent(7));
    EXPECT_TRUE(g.log.calls.empty());
    // A frame passes before the check, so a block that took effect during a render would show up
    // too.
    g.frames(1);
    EXPECT_FALSE(g.level().bLevelBlocked());
}

TEST(MainGameTest, DelayedRequestCountsDownAndShowsTheSeconds) {
    RunningGame g;
    g.startUp();
    ASSERT_TRUE(g.game.requestToBeCurrent(3, "", true, 5000));
    EXPECT_EQ(g.game.levelRequestDelayIndex(), 3);

    // Render 1 takes 40 ms off and shows S = 5; the request is made in render 125.
    int switchedAt = 0;
    // At 40 ms a render, 5000 ms run out after 5000 / 40 = 125 renders. The limit of 130 ends the
    // loop if the switch does not come.
    for (int render = 1; render <= 130 && switchedAt == 0; ++render) {
        g.frames(1);
        if (render == 1) {
            // 5000 - 40 = 4960 ms left, and the text still says 5 because the seconds are rounded
            // up. For the same reason the last 40 ms read as 1 second.
            EXPECT_EQ(g.game.countdownTime(), 4960);
            EXPECT_EQ(g.game.gameInfoManager()->messageTextField()->htmlText(),
                      "<font color='#c0ffc0'>Going to Level 3 in 5 seconds...</font>");
        }
        if (g.game.countdownTime() == 40) {
            EXPECT_NE(g.game.gameInfoManager()->messageTextField()->htmlText().find("in 1 seconds"), std::string::npos);
        }
        // By the end of the frame the new level may still be pending or may already have taken
        // over, so either one counts as the switch.
        if (g.game.levelRequestToBeCurrent() || g.level().currentIndex() == 3) switchedAt = render;
    }
    EXPECT_EQ(switchedAt, 125);
    EXPECT_EQ(g.game.levelRequestDelayIndex(), -1);
}

TEST(MainGameTest, DelayedRequestForTheCurrentLevelCancelsTheCountdown) {
    RunningGame g;
    g.startUp();
    ASSERT_TRUE(g.game.requestToBeCurrent(3, "", true, 5000));
    // Level 0 is already current, so this succeeds without a switch and acts as a cancel. Its own
    // 1000 ms are not started: the countdown reads 0.
    EXPECT_TRUE(g.game.requestToBeCurrent(0, "", true, 1000));
    EXPECT_EQ(g.game.levelRequestDelayIndex(), -1);
    EXPECT_EQ(g.game.countdownTime(), 0);
}

TEST(MainGameTest, CountdownThatMeetsAPendingSwitchIsDropped) {
    RunningGame g;
    g.startUp();
    g.game.store().bAnswerAssetsAtOnce = false;
    ASSERT_TRUE(g.game.requestToBeCurrent(3, "", true, 80));
    ASSERT_TRUE(g.game.requestToBeCurrent(2));  // immediate: leaves the countdown running
    EXPECT_EQ(g.game.levelRequestDelayIndex(), 3);
    // Two renders use up the 80 ms while level 2 still waits for its assets. The expired countdown
    // clears its index and leaves the pending level in place.
    g.frames(2);
    EXPECT_EQ(g.game.levelRequestDelayIndex(), -1);
    EXPECT_EQ(g.game.levelRequestToBeCurrent()->currentIndex(), 2);
}

TEST(MainGameTest, DeactivateSavesTheBuildScriptInBuildModeElseTheInputScript) {
    RunningGame g;
    g.startUp();
    g.log.clear();
    g.stage.deactivate();
    EXPECT_EQ(g.log.calls, (std::vector<std::string>{"scripts.saveInput"}));
    g.log.clear();
    // The building flag of the level's object manager picks the script, and one deactivation
    // writes just one of the two.
    g.level().gameObjectManager()->setBuilding(true);
    g.stage.deactivate();
    EXPECT_EQ(g.log.calls, (std::vector<std::string>{"scripts.saveBuild"}));
}

TEST(MainGameTest, CreateGameLevelOfTheBaseFailsWithItsName) {
    MainGame base("x");
    try {
        base.createGameLevel(0);
        // Reached when nothing was thrown, so a base that quietly returned a level or null would
        // fail here.
        FAIL();
    } catch (const wk::PlatformError& e) {
        EXPECT_STREQ(e.what(), "MainGame.createGameLevel");
    }
}

}  // namespace
