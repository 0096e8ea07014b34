// The desktop entry point: settings, the window and GL context, the game on the stage, the loop.
//
//   wanderkite [--headless] [--frames N] [--screenshot file.png] [--size WxH]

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

int main(int argc, char** argv) {
    const wk::PlatformSettings& settings = wk::PlatformSettings::instance();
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

    wk::Device::setTouch(settings.getBool("touch"));
    wk::Device::setDpi(settings.getInt("dpi"));

    try {
        // The generated assets and default story files, packed by the build.
        const char* packPath = std::getenv("WK_ASSET_PACK");
        const std::unique_ptr<wk::AssetPack> pack = wk::AssetPack::open(packPath ? packPath : WK_ASSET_PACK);
        EmbedFileList_wander_kite embedFiles(*pack);
        EmbedAssetList_wander_kite_desktop embedAssets(*pack);

        wk::Host host(options);
        WanderkiteDesktop game(&embedFiles, &embedAssets);
        host.stage().root().addChild(game);
        game.placeOnStage(host.stage());

        // A stored file that cannot be read reaches here; the player is told and the game goes on.
        for (;;) {
            try {
                host.run();
                break;
            } catch (const wk::PlatformError& e) {
                std::fprintf(stderr, "wanderkite: %s\n", e.what());
                if (GameInfoManager* info = game.gameInfoManager()) info->setRenderDialog(e.what());
            }
        }
        host.stage().root().removeChild(game);
    } catch (const wk::PlatformError& e) {
        std::fprintf(stderr, "wanderkite: %s\n", e.what());
        return 1;
    }
    return 0;
}
