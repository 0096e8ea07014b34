// The desktop entry point: settings, the window and GL context, the game on the stage, the loop.
//
//   wanderkite [--headless] [--frames N] [--screenshot file.png] [--size WxH] [--help] [--version]

#include "game/GameInfoManager.h"
#include "platform/core/PlatformError.h"
#include "platform/device/Device.h"
#include "platform/assetpack/AssetPack.h"
#include "platform/host/Host.h"
#include "platform/settings/PlatformSettings.h"
#include "platform/stage/Stage.h"
#include "wanderkite/app/WanderkiteDesktop.h"
#include "wanderkite/embed/EmbedAssetList_wander_kite_desktop.h"
#include "wanderkite/embed/EmbedFileList_wander_kite.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void printUsage(const wk::PlatformSettings& settings) {
    std::printf("Usage: wanderkite [options]\n\nOptions:\n%s", wk::hostOptionsUsage());
    std::printf("\nEnvironment:\n"
                "  WK_SETTINGS_FILE    the settings file to read instead of the usual one\n"
                "  WK_DOCUMENTS_DIR    the documents folder, where the stories live\n"
                "  WK_<KEY>            overrides the setting <key> (WK_LOWGRAPHICS=1)\n"
                "  WK_ASSET_PACK       the packed assets to load instead of the built ones\n"
                "  SDL_VIDEODRIVER     the video driver (offscreen draws without a display)\n");
    std::printf("\nSettings file: %s\nSettings:", settings.filePath().c_str());
    for (const wk::PlatformSettings::Entry& e : wk::PlatformSettings::entries()) std::printf(" %s", e.key);
    std::printf("\n");
}

}  // namespace

// Returns 2 for options that cannot be parsed, 1 for a PlatformError during set-up or a failed
// screenshot, and 0 otherwise.
int main(int argc, char** argv) {
    const wk::PlatformSettings& settings = wk::PlatformSettings::instance();
    // The settings supply the window size and frame rate that the option parser starts from.
    wk::HostOptions defaults;
    defaults.width = settings.getInt("windowwidth");
    defaults.height = settings.getInt("windowheight");
    defaults.framesPerSecond = settings.getInt("framerate");
    wk::HostOptions options;
    try {
        options = wk::parseHostOptions(argc, argv, defaults);
    } catch (const wk::PlatformError& e) {
        std::fprintf(stderr, "wanderkite: %s\n", e.what());
        return 2;
    }
    // Help and version are answered before the pack or window is opened, so they need neither.
    if (options.showHelp) {
        printUsage(settings);
        return 0;
    }
    if (options.showVersion) {
        std::printf("wanderkite %s\n", WK_VERSION);
        return 0;
    }

    // Must come before the game is made: QORUtils computes its sizes from these values once and
    // keeps them.
    wk::Device::setTouch(settings.getBool("touch"));
    wk::Device::setDpi(settings.getInt("dpi"));

    try {
        // The generated assets and default story files, packed by the build.
        const char* packPath = std::getenv("WK_ASSET_PACK");
        // The environment variable wins over the built-in path whenever it is set, even to an
        // empty string.
        const std::unique_ptr<wk::AssetPack> pack = wk::AssetPack::open(packPath ? packPath : WK_ASSET_PACK);
        // Both lists are declared after the pack and before the game, so the game is destroyed
        // first and the pack last; the file list holds a reference to the pack.
        EmbedFileList_wander_kite embedFiles(*pack);
        EmbedAssetList_wander_kite_desktop embedAssets(*pack);
        const std::string lacks = embedAssets.missingMessage();
        // Missing asset files only cause a message; a missing picture has already thrown from the
        // constructor above and ends in the outer catch.
        if (!lacks.empty()) std::fprintf(stderr, "wanderkite: %s\n", lacks.c_str());

        wk::Host host(options);
        WanderkiteDesktop game(&embedFiles, &embedAssets);
        host.stage().root().addChild(game);
        game.placeOnStage(host.stage());

        // A stored file that cannot be read reaches here; the player is told and the game goes on.
        for (;;) {
            try {
                host.runFrames();
                // A normal return ends the loop; only a caught error leads to another round.
                break;
            } catch (const wk::PlatformError& e) {
                std::fprintf(stderr, "wanderkite: %s\n", e.what());
                // Without a manager there is no dialog, and the message goes to stderr alone.
                if (GameInfoManager* info = game.gameInfoManager()) info->setRenderDialog(e.what());
                // Checked here because the next round would call runFrames() again after a quit
                // request or a completed frame count.
                if (host.quitRequested() || host.framesDone()) break;
            }
        }
        int status = 0;
        if (!options.screenshotPath.empty()) {
            // Caught separately so that a failed save changes the exit status but the game is
            // still taken off the stage.
            try {
                host.saveScreenshot(options.screenshotPath);
            } catch (const wk::PlatformError& e) {
                std::fprintf(stderr, "wanderkite: %s\n", e.what());
                status = 1;
            }
        }
        // The game is a local destroyed before the host, so it leaves the stage while both are
        // alive.
        host.stage().root().removeChild(game);
        return status;
    } catch (const wk::PlatformError& e) {
        std::fprintf(stderr, "wanderkite: %s\n", e.what());
        return 1;
    }
    return 0;
}
