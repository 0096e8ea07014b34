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

    support.extensionEntry()->onStatus("INIT_FAIL", "lost");
    EXPECT_FALSE(support.bExtensionInitOk());
    support.extensionEntry()->onStatus("NATIVE_DETECTED_TOUCH_END", "");
    EXPECT_FALSE(support.bExtensionInitOk());
    support.extensionEntry()->onStatus("INIT_OK", "");
    EXPECT_TRUE(support.bExtensionInitOk());
    std::filesystem::remove_all(docs);
}

}  // namespace
