/*
 * Checks the text overlay of the game: the message with its box, the clock, the score and the tag.
 * The fixture starts a running game and borrows its info manager; the tests set a text or a level
 * state, step some frames and read the fields back. Most changes to visibility, colour and fading
 * show only after a rendered frame, while setting a message, the score or the tag takes effect at
 * once. A render stands for 40 ms, and the fading values are worked out from that.
 */
#include "tests/game/GameTestSupport.h"

#include "game/GameInfoManager.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"

#include <gtest/gtest.h>

namespace {

TEST(GameInfoManagerTest, ClockText) {
    struct Case {
        long long t;
        const char* text;
    };
    // Times are in milliseconds, and the part below a second is dropped, so 999 still shows zero.
    // 3723000 is 3600 + 120 + 3 seconds, hence 01:02:03. Hours are not wrapped at a day or cut to
    // two digits: 360000000 gives 100.
    for (const Case& c : {Case{0, "00:00:00"}, Case{65000, "00:01:05"}, Case{3723000, "01:02:03"},
                          Case{999, "00:00:00"}, Case{360000000, "100:00:00"}}) {
        EXPECT_EQ(GameInfoManager::formatClock(c.t), c.text) << c.t;
    }
}

// The manager belongs to the game, so the pointer is valid only while g lives, and it is fetched
// after startUp.
struct InfoFixture : ::testing::Test {
    RunningGame g;
    GameInfoManager* info = nullptr;
    void SetUp() override {
        g.startUp();
        info = g.game.gameInfoManager();
    }
};

// An empty text still brings up the box, which one render then takes away again.
TEST_F(InfoFixture, EmptyMessageShowsAnEmptyBoxForOneRender) {
    info->setRenderDialog("");
    EXPECT_TRUE(info->messageBox()->visible());
    g.frames(1);
    EXPECT_FALSE(info->messageBox()->visible());
    EXPECT_FALSE(info->messageTextField()->visible());
}

TEST_F(InfoFixture, MessageFadesOverItsTime) {
    info->setRenderDialog("hello", 3000);
    EXPECT_TRUE(info->messageTextField()->visible());
    // The last child is drawn on top, so the message covers the other children of the game.
    EXPECT_EQ(g.game.getChildIndex(*info->messageTextField()), g.game.numChildren() - 1);
    g.frames(1);
    // After one render 40 of 3000 ms are gone, which leaves an alpha of about 0.987. The box is
    // kept at half the text's alpha, about 0.493.
    EXPECT_NEAR(info->messageTextField()->alpha(), 1 - 40.0 / 3000, 1e-9);
    EXPECT_NEAR(info->messageBox()->alpha(), (1 - 40.0 / 3000) / 2, 1e-9);
    // Together with the first render this makes 81 * 40 = 3240 ms, past the 3000 given.
    g.frames(80);
    EXPECT_FALSE(info->messageTextField()->visible());
}

// A time of zero means the shortest showing, not an endless one.
TEST_F(InfoFixture, ZeroTimeShowsTheTextForOneRender) {
    info->setRenderDialog("now", 0);
    g.frames(1);
    EXPECT_FALSE(info->messageTextField()->visible());
}

// Build mode drops the message instead of pausing it: after two renders just 80 of its 3000 ms
// have passed, yet it does not return when building ends. The clock is only hidden for the time
// being and does come back.
TEST_F(InfoFixture, BuildModeHidesTheMessageForGood) {
    info->setRenderDialog("x", 3000);
    g.level().gameObjectManager()->setBuilding(true);
    g.frames(1);
    EXPECT_FALSE(info->messageTextField()->visible());
    EXPECT_FALSE(info->clockTextField()->visible());
    g.level().gameObjectManager()->setBuilding(false);
    g.frames(1);
    EXPECT_FALSE(info->messageTextField()->visible());
    EXPECT_TRUE(info->clockTextField()->visible());
}

TEST_F(InfoFixture, PendingSwitchHidesEverything) {
    // With the answers held back, the requested level cannot finish loading, so the switch is
    // still pending when the frame renders.
    g.game.store().bAnswerAssetsAtOnce = false;
    ASSERT_TRUE(g.game.requestToBeCurrent(1));
    info->setRenderDialog("x", 3000);
    g.frames(1);
    EXPECT_FALSE(info->messageTextField()->visible());
    EXPECT_FALSE(info->clockTextField()->visible());
    EXPECT_FALSE(info->scoreTextField()->visible());
}

// The states are added one after another and none is released, so the test also fixes their
// precedence: pause wins over a stopped time, and a block hides the clock altogether. Each change
// needs a render before it shows.
TEST_F(InfoFixture, ClockColourFollowsTheLevelState) {
    g.frames(1);
    EXPECT_EQ(info->clockTextField()->textColor(), 0x00FF00u);
    g.level().requestLevelTimeStop();
    g.frames(1);
    EXPECT_EQ(info->clockTextField()->textColor(), 0xFFFF00u);
    g.level().requestLevelPause();
    g.frames(1);
    EXPECT_EQ(info->clockTextField()->textColor(), 0xFF0000u);
    g.level().requestLevelBlock();
    g.frames(1);
    EXPECT_FALSE(info->clockTextField()->visible());
}

TEST_F(InfoFixture, ScoreIsShownAtOnceAndStored) {
    EXPECT_EQ(info->loadScore(), 0);
    EXPECT_NE(info->scoreTextField()->htmlText().find("S:0<"), std::string::npos);
    // No frame is stepped before the next check, so the text has to be updated by the save itself.
    info->saveScore(12);
    EXPECT_EQ(info->scoreTextField()->htmlText(),
              "<font color='#f077f0'>S:12</font><font color='#77f0f0'>,</font><font color='#f0f077'>L:0</font>");
    std::int32_t stored = -1;
    // Stops the test here if nothing was stored, since the next line dereferences the pointer.
    ASSERT_NE(g.game.store().value("default", "score.dat"), nullptr);
    EXPECT_TRUE(g.game.store().value("default", "score.dat")->asInt(stored));
    EXPECT_EQ(stored, 12);
    EXPECT_EQ(info->loadScore(), 12);
}

// A new tag text leaves the field's x alone, so a longer text grows to the right. The next resize
// places it afresh, further left to make room.
TEST_F(InfoFixture, TagKeepsItsLeftEdgeUntilTheNextResize) {
    info->notifyResize();
    const double x = info->tagTextField()->x();
    info->setTag("Posting...");
    EXPECT_EQ(info->tagTextField()->x(), x);
    info->notifyResize();
    EXPECT_LT(info->tagTextField()->x(), x);
}

}  // namespace

namespace {

TEST_F(InfoFixture, ALongMessageWrapsInsideTheStage) {
    const double w = g.game.stage().width();
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "/home/player/Documents/qor_story/wanderkite/default/score.dat ";
    info->setRenderDialog(longText, 3000);
    const wk::TextBlock& field = *info->messageTextField();
    EXPECT_TRUE(field.wordWrap());
    EXPECT_GE(field.x(), 0);
    EXPECT_LE(field.x() + field.width(), w);
    EXPECT_GT(field.height(), field.layout().textHeight() / 2);

    // A short one afterwards is laid out on one line again, centred.
    info->setRenderDialog("short", 3000);
    // Both messages share one field, so the wrapping set for the long one has to be undone for the
    // short one. The margin of 1 allows for rounding in the centring.
    EXPECT_FALSE(field.wordWrap());
    EXPECT_NEAR(field.x() + field.width() / 2, w / 2, 1);
}

TEST_F(InfoFixture, AMessageShownAgainOnEveryTickStaysFittedAndFollowsTheStage) {
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "Click the character for several times to attach control ";
    const wk::TextBlock& field = *info->messageTextField();
    for (int i = 0; i < 3; ++i) {
        info->setRenderDialog(longText, 3000);
        g.frames(1);
        // Each call restarts the fading, so the alpha is the same in all three rounds. If the time
        // ran on, the third round would give 1 - 120 / 3000 = 0.96.
        EXPECT_NEAR(field.alpha(), 1 - 40.0 / 3000, 1e-9) << "shown afresh";
        EXPECT_TRUE(field.wordWrap());
        EXPECT_LE(field.x() + field.width(), g.game.stage().width());
    }
    // On a narrower stage the same text is fitted again.
    const int narrow = static_cast<int>(g.game.stage().width() / 2);
    // The text stays the same and only the stage changes, so a fit remembered for the text alone
    // would be too wide here.
    g.game.stage().setSize(narrow, static_cast<int>(g.game.stage().height()));
    info->setRenderDialog(longText, 3000);
    EXPECT_TRUE(field.wordWrap());
    EXPECT_GE(field.x(), 0);
    EXPECT_LE(field.x() + field.width(), narrow);
}

}  // namespace
