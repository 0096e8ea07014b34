// The desktop entry point: settings, the window and GL context, the game on the stage, the loop.
//
//   wanderkite [--headless] [--frames N] [--screenshot file.png] [--width W] [--height H]

#include "game/GameInfoManager.h"
#include "platform/core/PlatformError.h"
#include "platform/device/Device.h"
#include "platform/host/Host.h"
#include "platform/settings/PlatformSettings.h"
#include "platform/stage/Stage.h"
#include "wanderkite/app/WanderkiteDesktop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool parseArgs(int argc, char** argv, wk::HostOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "wanderkite: %s needs a value\n", what);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--frames") {
            const char* v = next("--frames");
            if (!v) return false;
            options.frames = std::atoi(v);
        } else if (a == "--screenshot") {
            const char* v = next("--screenshot");
            if (!v) return false;
            options.screenshotPath = v;
        } else if (a == "--width") {
            const char* v = next("--width");
            if (!v) return false;
            options.width = std::atoi(v);
        } else if (a == "--height") {
            const char* v = next("--height");
            if (!v) return false;
            options.height = std::atoi(v);
        } else {
            std::fprintf(stderr, "wanderkite: unknown option %s\n", a.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const wk::PlatformSettings& settings = wk::PlatformSettings::instance();
    wk::HostOptions options;
    options.width = settings.getInt("windowwidth");
    options.height = settings.getInt("windowheight");
    if (!parseArgs(argc, argv, options)) return 2;

    wk::Device::setTouch(settings.getBool("touch"));
    wk::Device::setDpi(settings.getInt("dpi"));

    try {
        wk::Host host(options);
        WanderkiteDesktop game(nullptr, nullptr);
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
