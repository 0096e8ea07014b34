// Facebook posting on the desktop host under the offscreen driver, driven by SDL events: a photo
// posted against a local Graph-shaped server, its local copy saved through the save panel.
#include "tests/game/GameTestSupport.h"
#include "tests/game/HostedTestGame.h"

#include "game/GameInfoManager.h"
#include "game/GamePictureManager.h"
#include "game/Qorcore.h"
#include "native/ExtensionEntry.h"
#include "native/NativeBridge.h"
#include "platform/core/Clock.h"
#include "platform/display/TextBlock.h"
#include "platform/host/Host.h"
#include "platform/net/LocalHttpServer.h"
#include "platform/settings/PlatformSettings.h"
#include "platform/ui/QORButton.h"
#include "platform/ui/TextInputControl.h"
#include "support/file/MobSimpleFileBrowser.h"
#include "support/sns/FileSaveDialog.h"
#include "support/sns/GameSupportMobSNS.h"
#include "tests/platform/files/TemporaryFolder.h"
#include "tests/platform/host/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

// Supplies the tag value that captureScreen takes as its argument.
class QorcoreTestAccess {
public:
    static qorcore tag() { return {}; }
};

namespace {

// A facade with the desktop's poster and its native extension stand-in, which knows a token.
class FacebookSupport : public MemorySupport {
public:
    explicit FacebookSupport(MainGame* game) : MemorySupport(game) {
        entry_ = std::make_unique<ExtensionEntry>([this](const std::string& id) {
            wk::NativeBridge::Options o;
            // Answers of the extension go through the facade's completion queue, so they arrive
            // while the host iterates and not inside the click.
            o.poster = [this](std::function<void()> t) { postCompletion(std::move(t)); };
            o.tokenSource = [] { return std::string("host-token"); };
            return wk::NativeBridge::open(id, o);
        });
        // The entry has to exist before this line, because the poster receives a plain pointer to
        // it while this class keeps the ownership.
        gameSupportSNS_ = std::make_unique<GameSupportMobSNS>(this, entry_.get());
    }
    // The cast holds because the constructor puts a GameSupportMobSNS in this place.
    GameSupportMobSNS& sns() { return static_cast<GameSupportMobSNS&>(*gameSupportSNS()); }

private:
    std::unique_ptr<ExtensionEntry> entry_;
};

class FacebookGame : public TestGame {
public:
    FacebookGame(CallLog* log, const std::string& photoUrl) : TestGame(log) {
        // Replaces the facade set up by the base class, so the cast in support() relies on this
        // line.
        gameSupport_ = std::make_unique<FacebookSupport>(this);
        // The photo address comes from the application info, which is how the post ends up at the
        // local server.
        applicationInfo_["facebookapiurlpostphoto"] = photoUrl;
    }
    FacebookSupport& support() { return static_cast<FacebookSupport&>(*gameSupport()); }
};

void clickOn(const wk::QORButton& b) {
    // SDL events carry window positions, so the button's centre is first turned into stage
    // coordinates. Aiming at the centre keeps the rounding to whole pixels from missing the
    // button.
    const wk::Point2D p = b.localToStage({b.buttonWidth() / 2, b.buttonHeight() / 2});
    sdlevents::button(SDL_MOUSEBUTTONDOWN, static_cast<int>(p.x), static_cast<int>(p.y));
    sdlevents::button(SDL_MOUSEBUTTONUP, static_cast<int>(p.x), static_cast<int>(p.y));
}

TEST(FacebookOnTheHost, APhotoPostOffersItsLocalCopyThroughTheSavePanel) {
    wk::test::LocalHttpServer graph([](const auto&) {
        return wk::test::LocalHttpServer::Response::text(200, R"({"id":"987","post_id":"1_987"})");
    });
    wktest::TemporaryFolder exports;
    // The variable has to be set before the settings are reloaded below, or the save panel would
    // not open on the temporary folder.
    setenv("WK_EXPORTDIR", exports.path().c_str(), 1);
    // The file name carries local time, so the zone is fixed along with the clock. Without it the
    // expected name would depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    wk::PlatformSettings::reloadInstance();
    wk::Clock::setNowSource([] { return std::time_t{1798394645}; });  // 2026-12-27 18:04:05

    wk::Host host(hosttest::headlessOptions(1280, 720));
    CallLog log;
    FacebookGame game(&log, graph.url("/me/photos"));
    hosttest::placeAndRun(host, game);
    ASSERT_NE(game.currentGameLevel(), nullptr);
    // Runs the host until the condition holds or the time is up, then evaluates the condition once
    // more. Clicks, network answers and panels make progress only through these iterations. It
    // measures with the steady clock, as the game's own clock stands still in this test.
    auto until = [&](const std::function<bool()>& done, int seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) host.iterate();
        return done();
    };
    auto message = [&] { return game.gameInfoManager()->messageTextField()->text(); };
    GameSupportMobSNS& sns = game.support().sns();

    // The photo screen opens with the readiness button; its answer brings the post button.
    game.gamePictureManager()->captureScreen(QorcoreTestAccess::tag());
    host.iterate();
    // Being a child of the game is what counts as shown for both buttons.
    ASSERT_EQ(sns.postBtnMob()->parent(), &game);
    clickOn(*sns.postBtnMob());
    ASSERT_TRUE(until([&] { return sns.postBtn()->parent() == &game; }));

    clickOn(*sns.postBtn());
    FileSaveDialog* dialog = nullptr;
    // There is no dialog until the post makes its offer, so the pointer is fetched again on each
    // round and tested before use.
    ASSERT_TRUE(until([&] { return (dialog = sns.fileSaveDialog()) && dialog->bOpen(); }));
    // The field shows the name without its extension. The hour is 06 for 18:04:05 because the
    // stamp uses a 12-hour clock.
    EXPECT_EQ(dialog->browser()->textInput.text(), "QOR20261227060405_wanderkite");
    // OK saves under the name as filled in, and the extension is put back, as the path below
    // shows.
    clickOn(dialog->browser()->okButton);
    const auto saved = std::filesystem::path(exports.path()) / "QOR20261227060405_wanderkite.jpeg";
    ASSERT_TRUE(until([&] { return std::filesystem::exists(saved); }));
    // The file and the answer to the post are awaited separately, so neither check depends on
    // which comes first.
    ASSERT_TRUE(until([&] { return message() == "Success Posted!"; })) << message();
    EXPECT_EQ(sns.postStatus(), "none");
    EXPECT_EQ(graph.requestCount(), 1u);
    // The copy is the JPEG that was posted.
    const auto bytes = wk::FsPath(saved.string()).readBytes();
    // Guards the indexing below. FF D8 are the two bytes that open a JPEG.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    // The request body also holds the form fields, so the saved bytes are looked for inside it and
    // not compared with the whole.
    EXPECT_NE(graph.requests()[0].bodyText().find(std::string(bytes.begin(), bytes.end())), std::string::npos);

    // The game is a local object, so it is taken off the stage before it is destroyed.
    host.stage().root().removeChild(game);
    // The clock source and the settings are shared by the whole process. The variable is removed
    // before the reload, so that later tests do not pick up a folder that is gone by then.
    wk::Clock::resetSources();
    unsetenv("WK_EXPORTDIR");
    wk::PlatformSettings::reloadInstance();
}

}  // namespace
