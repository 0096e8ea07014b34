#pragma once

// The game as main() starts it on the desktop host, for whole-frame benchmarks.

#include "game/GameLevel.h"
#include "gameobject/Gallery.h"
#include "level/gallery/LevelActionGallery.h"
#include "obj/player/script/human/HumanBodyMesh.h"
#include "obj/player/script/human/HumanPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/display/Group2D.h"
#include "platform/host/Host.h"
#include "platform/render3d/RenderTarget.h"
#include "platform/render3d/SceneView.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Mesh.h"
#include "platform/settings/PlatformSettings.h"
#include "platform/stage/Stage.h"
#include "tests/wanderkite/host/DesktopOnStage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>

namespace benchgame {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesToLevel = 60;  // the cover gives way to level zero well before this

// The game as main() starts it, its stories kept in a folder of its own. emptyGallery: an empty
// level, the gallery on a later visit of the run (no tutorial over the view) with its room and
// narrator hidden and the camera looking level.
class HostedGame {
public:
    explicit HostedGame(bool emptyGallery = false) : emptyGallery_(emptyGallery) {
        if (emptyGallery_) LevelActionGallery::setCountForTest(0);
        std::filesystem::create_directories(folder_.path);
        ::setenv("WK_DOCUMENTS_DIR", (folder_.path / "docs").c_str(), 1);
        ::setenv("WK_SETTINGS_FILE", (folder_.path / "settings.json").c_str(), 1);
        wk::PlatformSettings::reloadInstance();
        const char* packPath = std::getenv("WK_ASSET_PACK");
        wk::HostOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        host_ = std::make_unique<wk::Host>(options);
        desktop_ = std::make_unique<hostedgame::DesktopOnStage>(host_->stage(), packPath ? packPath : WK_ASSET_PACK);
        for (int i = 0; i < kFramesToLevel; ++i) host_->iterate();
        if (GameLevel* level = game().currentGameLevel(); level && emptyGallery_) hostedgame::emptyGalleryView(*level);
        host_->iterate();
    }
    ~HostedGame() {
        desktop_.reset();
        host_.reset();
        if (emptyGallery_) LevelActionGallery::resetCountForTest();
    }

    // Draw calls of the level's 3D view in the last frame (0 when the level is empty).
    int drawnParts() {
        GameLevel* level = game().currentGameLevel();
        if (!level) return 0;
        const auto& stats = level->renderer().lastStats();
        return stats.opaque + stats.blended + stats.onTop;
    }

    // Triangles the level's 3D view drew in the last frame.
    std::int64_t drawnTriangles() {
        GameLevel* level = game().currentGameLevel();
        return level ? level->renderer().lastStats().triangles : 0;
    }

    wk::Host& host() { return *host_; }
    WanderkiteDesktop& game() { return *desktop_->game; }

    // Every 3D view on the stage draws with this many samples from the next frame on.
    void setAntiAlias(int samples) { setAntiAlias(host_->stage().root(), samples); }

private:
    static void setAntiAlias(wk::Node2D& node, int samples) {
        if (auto* view = dynamic_cast<wk::SceneView*>(&node)) view->setAntiAlias(samples);
        if (auto* group = dynamic_cast<wk::Group2D*>(&node))
            for (int i = 0; i < group->numChildren(); ++i) setAntiAlias(*group->childAt(i), samples);
    }

    // Removed however far the start got.
    struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("wk_bench_game_" + std::to_string(::getpid()));
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    bool emptyGallery_;
    Folder folder_;
    std::unique_ptr<wk::Host> host_;
    std::unique_ptr<hostedgame::DesktopOnStage> desktop_;
};

// CPU time of the whole process, the rasterizer's threads included.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline void reportProcessCpu(benchmark::State& state, double startMs) {
    state.counters["process_cpu_ms"] = (processCpuMs() - startMs) / static_cast<double>(state.iterations());
}

// The game (one per process), or nullptr with the reason in error when it cannot start (no video
// driver, say). The first call decides whether its gallery is emptied.
inline HostedGame* hostedGame(std::string& error, bool emptyGallery = false) {
    static std::string failure;
    static const std::unique_ptr<HostedGame> game = [emptyGallery]() -> std::unique_ptr<HostedGame> {
        try {
            return std::make_unique<HostedGame>(emptyGallery);
        } catch (const std::exception& e) {
            failure = e.what();
            return nullptr;
        }
    }();
    error = failure;
    return game.get();
}

// The game for a benchmark, or nullptr with the benchmark skipped for the reason.
inline HostedGame* hostedGameOrSkip(benchmark::State& state, bool emptyGallery = false) {
    std::string error;
    HostedGame* game = hostedGame(error, emptyGallery);
    if (!game) state.SkipWithError(error.c_str());
    return game;
}

// The timed loop: whole frames, each finished by the driver before the next.
inline void timeFrames(benchmark::State& state, HostedGame& game) {
    for (auto _ : state) {
        game.host().iterate();
        glFinish();
    }
}

}  // namespace benchgame
