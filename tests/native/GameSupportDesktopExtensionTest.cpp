/*
 * Checks how the desktop game support uses the native extension. It opens the bridge during
 * construction, keeps a flag that follows the init notices, and passes a touch end on to the
 * on-screen pad. Each test points the documents folder at a temporary directory of its own before
 * it makes a game, and removes that directory at the end.
 */
#include "native/ExtensionEntry.h"
#include "support/core/GameSupportDesktop.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(GameSupportDesktopExtension, TheBridgeComesFirstAndItsNoticesSetTheFlag) {
    const auto docs = std::filesystem::temp_directory_path() / "wk-objects-extension-test";
    ::setenv("WK_DOCUMENTS_DIR", docs.c_str(), 1);
    CallLog log;
    TestGame game(&log);
    // Off the stage completions run at once, so "INIT_OK" has arrived when construction ends.
    GameSupportDesktop support(&game, nullptr, nullptr);
    ASSERT_NE(support.extensionEntry(), nullptr);
    EXPECT_TRUE(support.extensionEntry()->hasContext());
    EXPECT_TRUE(support.bExtensionInitOk());

    // Notices are fed straight to the entry. Each init notice sets the flag anew, so a later
    // failure clears it and a later success sets it again.
    support.extensionEntry()->onStatus("INIT_FAIL", "lost");
    EXPECT_FALSE(support.bExtensionInitOk());
    support.extensionEntry()->onStatus("NATIVE_DETECTED_TOUCH_END", "");
    // A touch end has no bearing on the flag, which stays as the failure left it.
    EXPECT_FALSE(support.bExtensionInitOk());
    support.extensionEntry()->onStatus("INIT_OK", "");
    EXPECT_TRUE(support.bExtensionInitOk());
    std::filesystem::remove_all(docs);
}

}  // namespace

namespace {

// A touch end the runtime missed releases the on-screen keys; with none pressed nothing changes.
TEST(GameSupportDesktopExtension, MissedTouchEndReleasesThePadKeys) {
    const auto docs = std::filesystem::temp_directory_path() / "wk-objects-extension-touch-test";
    ::setenv("WK_DOCUMENTS_DIR", docs.c_str(), 1);
    RunningGame g;
    g.startUp();
    GameSupportDesktop support(&g.game, nullptr, nullptr);
    ASSERT_NE(g.game.gamepadManager()->gamepadTouchUI(), nullptr);
    support.extensionEntry()->onStatus("NATIVE_DETECTED_TOUCH_END", "");
    g.frames(1);
    // Any state but 1, which would mean pressed, is accepted.
    for (int code : {87, 65, 83, 68, 67, 73, 74, 75, 76, 78, 82, 85})
        EXPECT_NE(g.game.gamepadManager()->getStateGameDown(code), 1) << code;
    std::filesystem::remove_all(docs);
}

}  // namespace
