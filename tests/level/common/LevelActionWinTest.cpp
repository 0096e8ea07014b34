/*
 * Follows a won level from the score to the return to the gallery. WinAction swaps a real goal for
 * a flag, and the tests tick it and read the outcome from the stored score, the message and the
 * game's call log. Times are measured from the level time of the win, since the return is due
 * 10000 ms of running level time later.
 */
#include "tests/level/common/LevelWorld.h"

#include "level/common/GameLevelSentence.h"
#include "level/common/LevelActionWin.h"
#include "platform/bytes/Amf3.h"
#include "platform/core/PlatformError.h"
#include "utils/QORUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using leveltest::LevelWorld;

// A level action whose goal is won when the test says so; counts its goal steps.
class WinAction : public LevelActionWin {
public:
    explicit WinAction(GameLevel* level) : LevelActionWin(level, std::make_unique<GameLevelSentence>(level)) {}
    // The order matters: a stopped level leaves before the sentences and the win frame, so neither
    // moves on. After a win runWinFrame() returns true and ends the tick, so the goal step is not
    // reached again and declareWin() runs once although bWinNow stays set.
    void onTimeTick() override {
        GameAction::onTimeTick();
        if (gameLevel_->bLevelTimeStopped()) return;
        levelSentence_->sessionTT();
        if (runWinFrame()) return;
        ++goals;
        if (bWinNow) declareWin();
    }
    bool bWinNow = false;
    int goals = 0;
};

struct WinFixture : ::testing::Test {
    LevelWorld w;
    WinAction action{&w.level()};
    // The test game logs "create0" for every gallery it makes.
    long galleryRequests() {
        // The log covers the whole run, so the tests take a count beforehand and look at the
        // difference.
        return std::count(w.jacks.w.log.calls.begin(), w.jacks.w.log.calls.end(), "create0");
    }
    // Empty both when nothing is stored and when the stored value is not an integer.
    std::optional<int> storedScore() {
        const auto v = w.store().loadObject(GameInfoManager::getScorePath());
        if (!v) return std::nullopt;
        std::int32_t n = 0;
        if (!v->asInt(n)) return std::nullopt;
        return n;
    }
};

TEST_F(WinFixture, TheWinIsScoredOnceTheMessageComesFromTheSecondTickAndOneReturnAt10000) {
    EXPECT_EQ(action.levelSentence()->tutorialTime, 0);
    EXPECT_FALSE(action.bWon());
    w.tick(action, 3);
    EXPECT_EQ(action.goals, 3);
    action.bWinNow = true;
    w.tick(action);
    const int wonAt = w.level().levelTime();
    EXPECT_EQ(action.levelOverTime, wonAt);
    EXPECT_EQ(storedScore(), 10);  // no score file: 0 + 10
    EXPECT_EQ(action.levelScored, 10);
    EXPECT_EQ(action.levelScoreWin, 10);
    const long before = galleryRequests();

    // Clears the way with a dialog of no duration, so that a message seen afterwards is the win's
    // own.
    w.info().setRenderDialog("none", 0);
    w.tick(action);  // over 40: no message yet
    EXPECT_FALSE(w.bMessageShown());
    w.tick(action);  // over 80
    EXPECT_TRUE(w.bMessageShown());
    EXPECT_EQ(w.message(), "Congratulations!\nYou Are the Best!\nYou Win!\nScore+10=10");
    // Three ticks before the win and the winning one itself.
    EXPECT_EQ(action.goals, 4);  // the goal stopped at the win

    while (w.level().levelTime() - wonAt < 10000 - 40) w.tick(action);
    // The loop ends 9960 ms after the win, one tick short of the return.
    EXPECT_EQ(galleryRequests(), before);
    EXPECT_NEAR(w.info().messageTextField()->alpha(), 1.0, 0.02);  // re-shown every tick: no fade
    w.tick(action);
    EXPECT_EQ(w.level().levelTime() - wonAt, 10000);
    EXPECT_EQ(galleryRequests(), before + 1);
    EXPECT_EQ(storedScore(), 10);
}

TEST_F(WinFixture, AWinAddsTenToTheStoredScoreAndTheScoreLineShowsIt) {
    // An earlier score is added to, not replaced: 35 + 10 = 45, in the store and in the score line
    // alike.
    w.store().saveObject(wk::amf::Value(35), GameInfoManager::getScorePath());
    action.bWinNow = true;
    w.tick(action);
    EXPECT_EQ(storedScore(), 45);
    EXPECT_NE(w.info().scoreTextField()->text().find("45"), std::string::npos);
    EXPECT_EQ(LevelActionWin::winMessage(10, 45).find("Score+10=45</font>") != std::string::npos, true);
}

TEST_F(WinFixture, TheMessageUsesTheLargeTextSize) {
    // Falls back to 28 when the format has no size, and the cast drops a fraction, so 28.5 would
    // be written as 28.
    const std::string size = std::to_string(static_cast<int>(QORUtils::getTextFormatL().size.value_or(28.0)));
    EXPECT_EQ(LevelActionWin::winMessage(10, 20),
              "<font color='#FF9999' size='" + size +
                  "'>Congratulations!</font>\n<font color='#CCFF00'>You Are the Best!</font>\n<font color='#66FFFF' size='" +
                  size + "'>You Win!\nScore+10=20</font>");
}

TEST_F(WinFixture, ATimeStopFadesTheMessageAndDelaysTheReturn) {
    action.bWinNow = true;
    w.tick(action);
    const int wonAt = w.level().levelTime();
    w.tick(action, 10);
    EXPECT_TRUE(w.bMessageShown());
    // Taken before the stop, so a return requested during the stopped ticks would show up in the
    // later comparison.
    const long before = galleryRequests();

    w.level().requestLevelTimeStop();
    w.tick(action, 100);  // 4000 ms stopped: the message fades out, no return
    EXPECT_TRUE(w.level().bLevelTimeStopped());
    EXPECT_FALSE(w.bMessageShown());
    w.level().requestLevelTimeIn();
    w.tick(action);
    EXPECT_FALSE(w.level().bLevelTimeStopped());
    // The clock went back: the return still comes 10000 ms of running time after the win.
    while (w.level().levelTime() - wonAt < 10000 - 40) w.tick(action);
    EXPECT_EQ(galleryRequests(), before);
    w.tick(action);
    EXPECT_EQ(galleryRequests(), before + 1);
}

TEST_F(WinFixture, AnUnreadableScoreFileIsNamedKeptAsideAndTheLevelStillReturns) {
    // The bytes go straight into the store's file map under the story's folder, past saveObject(),
    // which would have written a readable value.
    w.store().files[w.store().story.value_or("") + "/" + GameInfoManager::getScorePath()] =
        std::vector<std::uint8_t>{0xff, 0x00, 0x13};
    action.bWinNow = true;
    w.tick(action);
    // The unreadable file counts as no score, so the win stores 0 + 10 under the usual name while
    // the old bytes are kept under the .bad name.
    EXPECT_EQ(storedScore(), 10);
    ASSERT_FALSE(w.store().setAsideMessages.empty());
    EXPECT_NE(w.store().setAsideMessages.front().find("score.dat"), std::string::npos);
    EXPECT_TRUE(w.store().files.count(w.store().story.value_or("") + "/score.dat.bad"));
    const long before = galleryRequests();
    // 250 ticks of 40 ms are exactly the 10000 ms wait, so the one request falls on the last of
    // them.
    w.tick(action, 250);
    EXPECT_EQ(galleryRequests(), before + 1);
}

}  // namespace
