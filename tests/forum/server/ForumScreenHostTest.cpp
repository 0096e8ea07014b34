// The forum screen on the desktop host under the offscreen driver, driven by SDL events, with
// the forum client talking to the real server: a story posted from the screen lands as a gourd,
// and a click on its bubble downloads it and opens it at level 0.
#include "tests/game/StoreSupport.h"
#include "tests/game/HostedTestGame.h"

#include "game/GameStoryManager.h"
#include "game/Qorcore.h"
#include "platform/display/Image2D.h"
#include "platform/display/TextBlock.h"
#include "platform/host/Host.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "support/file/ScopedStoryPath.h"
#include "support/forum/GameSupportForum.h"
#include "tests/forum/server/ForumServerEnv.h"
#include "tests/platform/host/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>

// Gives the tests a qorcore value, the argument prepareStory takes to open the forum screen.
class QorcoreTestAccess {
public:
    static qorcore tag() { return qorcore(); }
};

namespace {


// Queues a press and a release at one stage point, cut to whole pixels. The stage point goes out
// unscaled as the SDL mouse position, and the callers run host.iterate() afterwards so that the
// screen sees the click.
void pushClickAt(wk::Point2D p) {
    sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), static_cast<int>(p.y));
    sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(p.x), static_cast<int>(p.y));
}

// A store in a temporary folder with the real forum client on the stage's queue.
class HostForumSupport : public StoreSupport {
public:
    // The StoreSupport base is built first, so the forum client receives a facade whose store
    // already exists.
    HostForumSupport(MainGame* game, const std::string& docs) : StoreSupport(game, docs) {
        gameSupportForum_ = std::make_unique<GameSupportForum>(this);
    }
};

class HostForumGame : public TestGame {
public:
    // The addresses and keys go into applicationInfo_ while the game is being built, before it is
    // placed on the host. env.at throws when a key is absent, so the test checks for "base" before
    // it constructs the game.
    HostForumGame(CallLog* log, const std::string& docs, const std::map<std::string, std::string>& env) : TestGame(log) {
        gameSupport_ = std::make_unique<HostForumSupport>(this, docs);
        const std::string base = env.at("base");
        applicationInfo_["parseapiurlqueryqorstory"] = base + "/functions/queryqorstory";
        applicationInfo_["parseapiurluploadqorstory"] = base + "/files/";
        applicationInfo_["parseapiurlassociateqorstory"] = base + "/classes/QORStory";
        applicationInfo_["parseappid"] = env.at("appid");
        applicationInfo_["parserestapikey"] = env.at("restkey");
    }
    // The cast is unchecked. It holds because the constructor installs a HostForumSupport, which
    // derives from StoreSupport.
    GameSupportDesktopFile& file() { return static_cast<StoreSupport&>(*gameSupport()).desktopFile(); }
};

TEST(ForumScreenOnTheHost, APostedStoryLandsAndItsBubbleOpensItAtLevelZero) {
    const auto env = wktest::forumServerEnv();
    ASSERT_FALSE(env.count("base") == 0) << "the forum server fixture did not start";
    wk::Host host(hosttest::headlessOptions(800, 600));
    wktest::TemporaryFolder docs;
    CallLog log;
    HostForumGame game(&log, docs.path(), env);
    hosttest::placeAndRun(host, game);
    ASSERT_NE(game.currentGameLevel(), nullptr);

    GameSupportDesktopFile& file = game.file();
    // The story is registered and made current before anything is saved, so both files belong to
    // "mine". The score of 20 is deliberately not zero: the last check can then tell a score reset
    // by the download from one carried over.
    file.registerStory("mine", "my own");
    game.gameSupport()->setCurrentStoryPath(std::string("mine"));
    ASSERT_TRUE(file.saveObject(wk::amf::Value(20), "score.dat"));
    ASSERT_TRUE(file.saveObject(wk::amf::Value(3), "unlocklevel.dat"));

    GameStoryManager& screen = *game.gameStoryManager();
    // Runs host frames until the condition holds or the time is up. The condition is tested once
    // more after the loop, so a result that arrives in the last frame still counts. The deadline
    // is looked at only between frames.
    auto until = [&](const std::function<bool()>& done, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) host.iterate();
        return done();
    };
    auto message = [&] { return game.gameInfoManager()->messageTextField()->text(); };
    screen.prepareStory(QorcoreTestAccess::tag());
    host.iterate();
    ASSERT_TRUE(screen.bOpen());

    // Type a description and post with the mouse.
    wk::TextInputControl& input = *screen.storyTextInput();
    // A click near the left edge, at half height, gives the input the focus; the text event that
    // follows needs it to reach this control.
    pushClickAt(input.localToStage({10, input.inputHeight() / 2}));
    host.iterate();
    const std::string description = "from the host " + std::to_string(std::rand() % 100000);
    sdlevents::text(description.c_str());
    host.iterate();
    ASSERT_EQ(input.text(), description);
    wk::QORButton& post = *screen.storyPostBtn();
    // The post button is clicked only once it is enabled and carries its normal label.
    ASSERT_TRUE(until([&] { return post.enabled() && post.label() == "Post To ZeduRuro"; }, 5));
    pushClickAt(post.localToStage({post.buttonWidth() / 2, post.buttonHeight() / 2}));
    ASSERT_TRUE(until([&] { return message().find("Success Posted") != std::string::npos; }, 60)) << message();
    // rfind with position 0 matches only at the start of the text, so this checks that the label
    // begins with "Wait For" once the post has succeeded.
    EXPECT_EQ(post.label().rfind("Wait For", 0), 0u);

    // The new story is the newest: the first gourd to land brings it.
    ASSERT_TRUE(until([&] { return screen.bubbleHtml().rfind("0#", 0) == 0; }, 30)) << screen.bubbleHtml();
    EXPECT_NE(screen.bubbleHtml().find(description), std::string::npos);
    // Index 0 matches the "0#" that the bubble text starts with. The name is copied, so it stays
    // valid while the frames below change the screen's list.
    const std::string name = screen.story_a()->at(0).name;

    wk::TextBlock& bubble = *screen.storyTextField();
    pushClickAt(bubble.localToStage({bubble.width() / 2, bubble.height() / 2}));
    host.iterate();
    EXPECT_TRUE(game.contains(*game.gameLogo()));  // the logo shows while the story comes
    // The switch of the current story path to the downloaded name is the sign that the download
    // has finished and the story was opened.
    ASSERT_TRUE(until([&] { return game.gameSupport()->getCurrentStoryPath() == std::optional<std::string>(name); }, 60))
        << message();
    EXPECT_FALSE(screen.bOpen());
    // The path can change before the new level runs. Waiting for a rendered level with no switch
    // pending keeps the index below from being read off the level that is on its way out.
    ASSERT_TRUE(until([&] { return game.currentGameLevel() && game.currentGameLevel()->renderCount() > 0 &&
                                   !game.levelRequestToBeCurrent(); },
                      20));
    EXPECT_EQ(game.currentGameLevel()->currentIndex(), 0);
    ScopedStoryPath in(file, name);
    // Starting from -1 keeps a conversion that writes nothing from passing as the expected 0.
    std::int32_t score = -1;
    ASSERT_TRUE(file.loadObject("score.dat")->asInt(score));
    EXPECT_EQ(score, 0);
}

}  // namespace
