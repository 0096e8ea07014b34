/*
 * Runs the local story screen on a real host, with mouse input sent through SDL's event queue, to
 * check that a story survives export and import. The test stores two small files under a story,
 * has the spirit player open the screen, exports the story to a zip through the file browser, and
 * imports that zip as a second story. Clicks are aimed by converting node positions to stage
 * points, and they take effect when the host next iterates.
 */
#include "tests/game/StoreSupport.h"
#include "tests/game/HostedTestGame.h"

#include "game/GameLocalManager.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/display/TextBlock.h"
#include "platform/host/Host.h"
#include "support/file/ScopedStoryPath.h"
#include "utils/QORUtils.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Queues a move, a press and a release at one point, with coordinates cut to whole pixels.
// SDL_PushEvent copies the event, so one variable can be reused.
void pushClick(double x, double y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<int>(x);
    e.motion.y = static_cast<int>(y);
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is cleared to keep the motion fields from showing through as
    // button fields. The release below needs the same button and position, so there only the type
    // changes.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
}

// The centre of a node on the stage.
void pushClickOn(const wk::Node2D& node, double width, double height) {
    const wk::Point2D p = node.localToStage({width / 2, height / 2});
    pushClick(p.x, p.y);
}

// Aims at the middle of the row, 20 from the list's left edge. With rows 20 high and a scroll
// position of 1, row 3 gives y = 20 * 2 + 10 = 50. The row must be in view, as the point is not
// clamped to the list.
void pushClickOnRow(const wk::ListControl& list, int row) {
    const wk::Point2D p = list.localToStage({20, list.rowHeight() * (row - list.scrollPosition()) + list.rowHeight() / 2});
    pushClick(p.x, p.y);
}

// A level whose spirit player serves screen requests as in the game.
class ServingSpirit : public SpiritPlayer {
public:
    using SpiritPlayer::SpiritPlayer;
    void moveCameraByPoke() override {}
};

// Derives from GameLevel because TestLevel registers a RecordingSpirit, whose tick handlers only
// log and would leave the screen request unserved.
class ServingLevel : public GameLevel {
public:
    ServingLevel(MainGame* game, int index, CallLog* log)
        : GameLevel("level" + std::to_string(index), game, index), log_(log) {
        constructLevel();
        replaceScriptManager(std::make_unique<RecordingScripts>(this, log));
        gameObjectManager()->registerObject(std::make_unique<ServingSpirit>(this));
    }

protected:
    std::unique_ptr<GameAction> createGameAction() override { return std::make_unique<TestAction>(this, log_); }

private:
    CallLog* log_;
};

class ServingGame : public StoreGame {
public:
    ServingGame(CallLog* log, const std::string& documents) : StoreGame(log, documents), log_(log) {}
    std::unique_ptr<GameLevel> createGameLevel(int index) override {
        if (!isGameLevelIndex(index)) return nullptr;
        return std::make_unique<ServingLevel>(this, index, log_);
    }

private:
    CallLog* log_;
};

// Gives the first row whose label or data equals the text exactly, or -1, which callers check
// before clicking.
int rowOf(const wk::ListControl& list, const std::string& labelOrData) {
    for (int i = 0; i < list.length(); ++i) {
        if (list.itemAt(i)->label == labelOrData || list.itemAt(i)->data == labelOrData) return i;
    }
    return -1;
}

// The local story screen on the desktop host under the offscreen driver, driven by SDL events:
// a story goes out to an archive and comes back as a new story.
TEST(LocalScreenOnTheHost, ExportAndImportAStoryWithMouseClicks) {
    wk::Host host(hosttest::headlessOptions(800, 600));
    wktest::TemporaryFolder docs;
    CallLog log;
    ServingGame game(&log, docs.path());
    hosttest::placeAndRun(host, game);
    ASSERT_NE(game.currentGameLevel(), nullptr);

    GameSupportDesktopFile& file = game.file();
    {
        // The braces limit the story path to these two saves. The values 3 and {1, 2, 3} are
        // looked for again in the imported copy.
        ScopedStoryPath tale(file, "tale");
        ASSERT_TRUE(file.saveObject(wk::amf::Value(3), "unlocklevel.dat"));
        ASSERT_TRUE(file.saveObject(wk::Bytes(std::vector<std::uint8_t>{1, 2, 3}), "ob0_p.png"));
    }
    ASSERT_TRUE(file.registerStory("tale", "", std::string("2026-05-05 05:05:05")));

    // The spirit player opens the screen at the end of its next tick.
    GameLocalManager& local = *game.gameLocalManager();
    SpiritPlayer* spirit = game.currentGameLevel()->gameObjectManager()->getSpiritPlayer();
    ASSERT_NE(spirit, nullptr);
    spirit->requestToLocalMgr();
    for (int i = 0; i < 20 && !local.bShown(); ++i) host.iterate();
    ASSERT_TRUE(local.bShown());
    // Button sizes are multiples of this unit: export and import are 2b by b, OK is b by b. The
    // clicks need these sizes to find the centres.
    const double b = QORUtils::getBtnSize();

    // 1. Select the story and export it: the browser covers the screen with the story's name.
    const int taleRow = rowOf(local.localList, "tale");
    ASSERT_GE(taleRow, 0);
    pushClickOnRow(local.localList, taleRow);
    host.iterate();
    ASSERT_EQ(local.localList.selectedIndex(), taleRow);
    pushClickOn(local.localExportBtn, 2 * b, b);
    host.iterate();
    MobSimpleFileBrowser& browser = file.fileBrowser();
    ASSERT_TRUE(browser.bOpen());
    EXPECT_EQ(browser.textInput.text(), "tale");
    EXPECT_FALSE(local.bControlsEnabled());
    // The middle of the 800 by 600 stage must hit the browser, not the screen under it. The null
    // test comes first because contains takes a reference.
    EXPECT_EQ(host.stage().targetAt({400, 300}) != nullptr && browser.contains(*host.stage().targetAt({400, 300})),
              true);

    // 2. OK writes the archive.
    pushClickOn(browser.okButton, b, b);
    host.iterate();
    EXPECT_FALSE(browser.bOpen());
    EXPECT_EQ(game.gameInfoManager()->messageTextField()->text(), "Success Exported");
    EXPECT_TRUE(local.bControlsEnabled());
    const std::string archive = docs.path() + "/tale.zip";
    // Starts as a failure value, so the check cannot pass unless the command reports success.
    // unzip tests the archive independently of the game's own reader.
    int status = -1;
    wktest::run("unzip -t '" + archive + "'", &status);
    EXPECT_EQ(status, 0);

    // 3. Import it again by its row.
    pushClickOn(local.localImportBtn, 2 * b, b);
    host.iterate();
    ASSERT_TRUE(browser.bOpen());
    const int zipRow = rowOf(browser.fileList, "tale.zip");
    ASSERT_GE(zipRow, 0);
    pushClickOnRow(browser.fileList, zipRow);
    host.iterate();
    // Selecting the archive puts its name in the input without the .zip ending.
    EXPECT_EQ(browser.textInput.text(), "tale");
    pushClickOn(browser.okButton, b, b);
    // Import may need several iterations, so this waits for the message with up to 50 short
    // sleeps. The check after the loop reports a timeout.
    for (int i = 0; i < 50 && game.gameInfoManager()->messageTextField()->text() != "Success Imported"; ++i) {
        host.iterate();
        SDL_Delay(2);
    }
    EXPECT_EQ(game.gameInfoManager()->messageTextField()->text(), "Success Imported");
    // The story "tale" still exists, so the import takes a new name and does not overwrite it.
    EXPECT_GE(rowOf(local.localList, "tale_1"), 0);
    {
        ScopedStoryPath copy(file, "tale_1");
        wk::Bytes picture;
        file.loadObject("ob0_p.png", picture);
        EXPECT_EQ(picture.vector(), (std::vector<std::uint8_t>{1, 2, 3}));
        std::int32_t unlocked = 0;
        ASSERT_TRUE(file.loadObject("unlocklevel.dat")->asInt(unlocked));
        EXPECT_EQ(unlocked, 3);
    }
    // The game was declared after the host and is destroyed before it, so it leaves the stage
    // while both still exist.
    host.stage().root().removeChild(game);
}

}  // namespace
