/*
 * These tests drive the story screen with no network and no waiting: a recording support notes
 * each request, and the test itself gives the answers. Time is split in two. The test calls the
 * timer handler directly to move the gourds, the fading and the button label, while a clock
 * variable it sets decides how long a new post must wait. A list of stories makes gourds land in
 * turn, each landing fills the bubble, and a click on the bubble opens or downloads that story.
 */
#include "tests/game/StoreSupport.h"

#include "game/GameStoryManager.h"
#include "game/Qorcore.h"
#include "platform/core/Clock.h"
#include "platform/display/Image2D.h"
#include "platform/display/Shape2D.h"
#include "platform/display/TextBlock.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "support/file/ScopedStoryPath.h"

#include <gtest/gtest.h>

// Makes the tag that prepareStory asks for. It has external linkage, so another definition in the
// same program has to stay identical to this one.
class QorcoreTestAccess {
public:
    static qorcore tag() { return qorcore(); }
};

namespace {

using wk::amf::Value;

// The forum client's side: every request recorded, answers given by the test.
class ForumRecordingSupport : public StoreSupport {
public:
    using StoreSupport::StoreSupport;
    void requestQueryStory() override { calls.push_back("query"); }
    void requestPostStory(const std::string& d) override {
        calls.push_back("post:" + d);
        if (onPost) onPost();
    }
    // The two unnamed arguments are not recorded; name and address are enough to tell which story
    // was asked for.
    void requestDownloadStory(const std::string& url, const std::string& name, const std::string&,
                              const std::string&) override {
        calls.push_back("download:" + name + "@" + url);
    }
    std::vector<std::string> calls;
    std::function<void()> onPost;
};

class ForumGame : public TestGame {
public:
    ForumGame(CallLog* log, const std::string& docs) : TestGame(log) {
        // Puts the recording support in place before the game is set on the stage, which is also
        // what makes the static_cast in support() valid.
        gameSupport_ = std::make_unique<ForumRecordingSupport>(this, docs);
    }
    ForumRecordingSupport& support() { return static_cast<ForumRecordingSupport&>(*gameSupport()); }
};

// Good for at most nine stories, since the day is a "0" followed by one digit. The description
// holds angle brackets so that the bubble's escaping can be checked.
std::vector<PostedStory> stories(int n) {
    std::vector<PostedStory> out;
    for (int i = 0; i < n; ++i)
        out.push_back({"2026-12-0" + std::to_string(i + 1) + " 10:00:00", "srv" + std::to_string(i) + "_qor.bin",
                       "http://127.0.0.1:9/1/files/a/srv" + std::to_string(i), "tale <" + std::to_string(i) + ">"});
    return out;
}

class StoryScreenTest : public ::testing::Test {
protected:
    StoryScreenTest() {
        // The clock reads the member at each call, so a test moves time by changing now. The
        // source captures this fixture, which is why the destructor has to reset it.
        wk::Clock::setRuntimeSource([this] { return now; });
        stage.root().addChild(game);
        game.placeOnStage(stage);
        for (int i = 0; i < 10 && !(game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0); ++i)
            stage.step();
        // A score of 0 would refuse every post, so the tests begin with one that allows it.
        setScore(5);
    }
    ~StoryScreenTest() override {
        stage.root().removeChild(game);
        wk::Clock::resetSources();
    }
    void setScore(int score) {
        game.support().desktopFile().saveObject(Value(score), "score.dat");
    }
    void open() { screen().prepareStory(QorcoreTestAccess::tag()); }
    // Runs the handler without letting time pass; the countdown moves only when now changes as
    // well.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) screen().onStoryTimer();
    }
    GameStoryManager& screen() { return *game.gameStoryManager(); }
    std::string message() { return game.gameInfoManager()->messageTextField()->text(); }
    std::string label() { return screen().storyPostBtn()->label(); }
    // Ticks until the bubble changes; false when it never does.
    bool untilLanding(int max = 2000) {
        // Taken once at the start, so the same text landing again goes unnoticed unless the bubble
        // was empty when the call began. Turning empty is not a landing either.
        const std::string before = screen().bubbleHtml();
        for (int i = 0; i < max; ++i) {
            screen().onStoryTimer();
            if (screen().bubbleHtml() != before && !screen().bubbleHtml().empty()) return true;
        }
        return false;
    }
    void post(const std::string& text) {
        screen().storyTextInput()->setText(text);
        screen().storyPostBtn()->performClick();
    }

    std::int64_t now = 1000;
    CallLog log;
    wktest::TemporaryFolder docs;
    wk::Stage stage{800, 480};
    ForumGame game{&log, docs.path()};
};

TEST_F(StoryScreenTest, OpeningBlocksTheLevelAsksForTheListAndOffersAPost) {
    open();
    EXPECT_TRUE(screen().bOpen());
    EXPECT_EQ(game.support().calls, std::vector<std::string>{"query"});
    // The log is not cleared after the start of the game, so these are lower bounds and not exact
    // counts.
    EXPECT_GE(log.count("pad.stop"), 1);
    EXPECT_GE(log.count("scripts.saveInput"), 1);
    EXPECT_FALSE(game.currentGameLevel()->visible());
    // The timer sets the button's label, so one tick has to pass before it can be read.
    ticks(1);
    EXPECT_EQ(label(), "Post To ZeduRuro");
    EXPECT_TRUE(screen().storyPostBtn()->enabled());
    // The layout follows the stage.
    const double s = screen().storyCloseBtn()->buttonWidth();
    EXPECT_DOUBLE_EQ(screen().storyPostBtn()->x(), 800 - 3 * s - 4);
    // The left edge lies one stage height from the right edge: 800 - 480 = 320, and after the
    // resize 1000 - 600 = 400.
    EXPECT_DOUBLE_EQ(screen().storyTreeHoleBmp()->x(), 800 - 480);
    stage.setSize(1000, 600);
    game.onResize();
    EXPECT_DOUBLE_EQ(screen().storyTreeHoleBmp()->x(), 1000 - 600);
    screen().storyCloseBtn()->performClick();
    EXPECT_FALSE(screen().bOpen());
    EXPECT_TRUE(game.currentGameLevel()->visible());
    EXPECT_GE(log.count("pad.start"), 1);
}

TEST_F(StoryScreenTest, RefusalsAndTheCountdownAfterAPost) {
    open();
    ticks(1);
    // Spaces and line breaks alone count as saying nothing.
    post(" \n \r\n ");
    EXPECT_EQ(message(), "Please say something about this story before post");
    // The score is read again at each attempt, so changing the saved value is enough to turn
    // refusal into a post.
    setScore(0);
    post("x");
    EXPECT_NE(message().find("Sorry,Your Score is 0."), std::string::npos);
    setScore(3);
    post("x");
    EXPECT_EQ(game.support().calls.back(), "post:x");
    EXPECT_EQ(label(), "Wait");
    EXPECT_FALSE(screen().storyPostBtn()->enabled());
    EXPECT_FALSE(screen().storyCloseBtn()->enabled());
    // Only leaving becomes possible again here; the post is still running, so the label stays at
    // "Wait" through the ticks.
    screen().readPostStory();
    EXPECT_TRUE(screen().storyCloseBtn()->enabled());
    ticks(3);
    EXPECT_EQ(label(), "Wait");  // the timer leaves it alone while the post runs

    now += 1000;
    screen().successPostStory("Success Posted");
    EXPECT_EQ(label(), "Wait For");
    EXPECT_NE(message().find("If you want one more posting"), std::string::npos);  // the magenta hint
    struct Step {
        std::int64_t at;  // ms after the post started
        const char* label;
    };
    // The wait is 300000 ms from the start of the post, not from its success. At 240000 there are
    // 60000 ms left, shown as 1m0s; one ms later 59999 are cut down to 0m59s. At exactly 300000
    // the button still waits, and it is free one ms after.
    const Step steps[] = {{1000, "Wait For 4m59s"}, {240000, "Wait For 1m0s"}, {240001, "Wait For 0m59s"},
                          {300000, "Wait For 0m0s"}, {300001, "Post To ZeduRuro"}};
    for (const Step& s : steps) {
        now = 1000 + s.at;
        ticks(1);
        EXPECT_EQ(label(), s.label) << s.at;
    }
    EXPECT_TRUE(screen().storyPostBtn()->enabled());
}

TEST_F(StoryScreenTest, TheHintShowsOnlyWithMoreThanTenSecondsToWait) {
    open();
    post("late");
    // Success arrives 295 s after the start, which leaves 5 s, too short for the hint. Another
    // 5001 ms pass the end of the wait by one.
    now += 295000;
    screen().successPostStory("Success Posted");
    EXPECT_EQ(message(), "Success Posted");
    now += 5001;
    ticks(1);
    EXPECT_EQ(label(), "Post To ZeduRuro");
    // A failed post clears the wait.
    post("again");
    EXPECT_EQ(game.support().calls.back(), "post:again");
    screen().failPostStory("Failed to upload.\nTry again please.");
    EXPECT_EQ(message(), "Failed to upload.\nTry again please.");
    // The clock has not moved since the failed post, so the free button shows that the failure
    // cleared the wait.
    ticks(1);
    EXPECT_EQ(label(), "Post To ZeduRuro");
    EXPECT_TRUE(screen().storyPostBtn()->enabled());
}

TEST_F(StoryScreenTest, GourdsBringTheStoriesInTurn) {
    open();
    // An empty list grows no gourd and shows no bubble.
    screen().setStory_a({});
    ticks(400);
    EXPECT_EQ(screen().hungGourdWidth(), 0);
    EXPECT_FALSE(screen().storyTextBGSprite()->visible());
    // One story lands again and again.
    screen().setStory_a(stories(1));
    ASSERT_TRUE(untilLanding());
    // rfind with position 0 tests only the start of the text, and 0 is the story's index in the
    // list.
    EXPECT_EQ(screen().bubbleHtml().rfind("0#", 0), 0u);
    EXPECT_TRUE(screen().storyTextBGSprite()->visible());
    const std::string first = screen().bubbleHtml();
    ticks(1);
    EXPECT_GT(screen().storyTextBGSprite()->alpha(), 0);  // fading in
    // Handing in the list again has to empty the bubble, as untilLanding could not otherwise see
    // the same text land twice.
    screen().setStory_a(stories(1));
    ASSERT_TRUE(untilLanding());
    EXPECT_EQ(screen().bubbleHtml(), first);
    // The third story's bubble: index, date, underlined description.
    screen().setStory_a(stories(3));
    ASSERT_TRUE(untilLanding());
    ASSERT_TRUE(untilLanding());
    ASSERT_TRUE(untilLanding());
    // The third landing has index 2, which stories() dates 2026-12-03. The angle brackets of the
    // description arrive escaped, while the underline stays markup.
    EXPECT_EQ(screen().bubbleHtml(), "2#2026-12-03 10:00:00#\n<u>tale &lt;2&gt;</u>");
    ASSERT_TRUE(untilLanding());
    EXPECT_EQ(screen().bubbleHtml().rfind("0#", 0), 0u);  // round again
}

TEST_F(StoryScreenTest, ABubbleOfAStoryInTheRegistryOpensItWithoutDownloading) {
    // Registered under the name that the first story of the list carries; the lookup by that name
    // is what spares the download.
    game.support().desktopFile().registerStory("srv0_qor.bin", "here already");
    open();
    screen().setStory_a(stories(2));
    ASSERT_TRUE(untilLanding());
    screen().onClickStoryText();
    EXPECT_EQ(message(), "Success found in local file");
    EXPECT_FALSE(screen().bOpen());
    EXPECT_EQ(game.levelRequestDelayIndex(), -1);
    ASSERT_TRUE(game.levelRequestToBeCurrent());
    EXPECT_EQ(game.gameSupport()->getCurrentStoryPath(), std::optional<std::string>("srv0_qor.bin"));
    // Checks all recorded calls and not just the last one, so a download followed by another
    // request would be found too.
    for (const auto& c : game.support().calls) EXPECT_EQ(c.rfind("download:", 0), std::string::npos);
}

TEST_F(StoryScreenTest, DownloadsHideTheCarouselAndComeBackOnFailure) {
    open();
    screen().setStory_a(stories(2));
    ASSERT_TRUE(untilLanding());
    screen().onClickStoryText();
    EXPECT_EQ(game.support().calls.back(), "download:srv0_qor.bin@http://127.0.0.1:9/1/files/a/srv0");
    EXPECT_EQ(label(), "Wait");
    EXPECT_FALSE(screen().storyCloseBtn()->enabled());  // no leaving mid-download
    // The button is taken out of the display tree during the download, not merely disabled, and
    // the failure has to put it back.
    EXPECT_EQ(screen().storyPostBtn()->parent(), nullptr);
    const double y = screen().storyHungGourdBmp()->y();
    ticks(5);
    // The gourd would have moved in five ticks, so an unchanged y shows that the handler leaves
    // early while a download runs.
    EXPECT_EQ(screen().storyHungGourdBmp()->y(), y);  // the timer does nothing meanwhile
    screen().progressDownloadStory(40);
    EXPECT_EQ(game.gameInfoManager()->tagTextField()->text(), "Downloading... 40%");
    screen().failDownloadStory("Failed to download.\nTry again please.");
    EXPECT_EQ(message(), "Failed to download.\nTry again please.");
    EXPECT_TRUE(screen().bOpen());
    EXPECT_NE(screen().storyPostBtn()->parent(), nullptr);
    EXPECT_TRUE(screen().storyCloseBtn()->enabled());
    EXPECT_EQ(label(), "Wait For");
    ticks(1);

    // While a post runs the bubble refuses; the current story needs no download.
    post("p");
    screen().onClickStoryText();
    EXPECT_EQ(message(), "Please Wait...");
    // Ends the running post; otherwise the next click would be answered with "Please Wait..."
    // again and never reach the check for the current story.
    screen().failPostStory("no");
    game.gameSupport()->setCurrentStoryPath(std::string("srv0_qor.bin"));
    screen().onClickStoryText();
    EXPECT_EQ(message(), "This is the current story,\nand you don't need to download it.");
}

TEST_F(StoryScreenTest, ALateListIsDroppedAndTheContractFadesOverThreeThousandTicks) {
    open();
    // The fade counts on across closing and opening. These 1500 ticks and the 1499 after the
    // second opening make 2999, when the text is still visible; 3001 bring the alpha down to about
    // zero, and tick 3002 hides it.
    ticks(1500);
    screen().storyCloseBtn()->performClick();
    // The answer to the first query comes after the screen was closed, so it must not be kept for
    // the next opening.
    screen().setStory_a(stories(2));
    EXPECT_FALSE(screen().story_a().has_value());
    open();
    EXPECT_EQ(std::count(game.support().calls.begin(), game.support().calls.end(), "query"), 2);
    ticks(1499);
    EXPECT_TRUE(screen().storyPostContractTF()->visible());
    ticks(2);
    // Many small steps leave a rounding error in the alpha, so it is compared with a tiny bound
    // and not with zero.
    EXPECT_LE(screen().contractTFAlpha(), 1e-9);
    ticks(1);
    EXPECT_FALSE(screen().storyPostContractTF()->visible());
    screen().storyCloseBtn()->performClick();
    open();
    ticks(1);
    // Once faded out, the text stays hidden when the screen is opened again.
    EXPECT_FALSE(screen().storyPostContractTF()->visible());
}

TEST_F(StoryScreenTest, ManageClosesTheScreenAndAsksTheSpiritPlayerForTheLocalScreen) {
    open();
    int asked = 0;
    // Stands in for the handler that would open the local screen and counts the calls, so the test
    // sees that the request goes out exactly once.
    screen().requestToLocalMgr = [&] { ++asked; };
    screen().storyManageBtn()->performClick();
    EXPECT_FALSE(screen().bOpen());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(game.currentGameLevel()->visible());
}

}  // namespace
