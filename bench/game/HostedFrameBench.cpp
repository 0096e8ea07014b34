// Whole frames of the running game through the real host (events, tick, 3D render, 2D compose,
// overlay, present) at 1280 x 720 under the offscreen driver, beside a bare frame of the same size
// and samples: clear a target, resolve it into the window, present, nothing drawn.

#include "platform/assetpack/AssetPack.h"
#include "platform/display/Group2D.h"
#include "platform/host/Host.h"
#include "platform/render3d/RenderTarget.h"
#include "platform/render3d/SceneView.h"
#include "platform/settings/PlatformSettings.h"
#include "platform/stage/Stage.h"
#include "wanderkite/app/WanderkiteDesktop.h"
#include "wanderkite/embed/EmbedAssetList_wander_kite_desktop.h"
#include "wanderkite/embed/EmbedFileList_wander_kite.h"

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

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFramesToLevel = 60;  // the cover gives way to level zero well before this

// The game as main() starts it, its stories kept in a folder of its own.
class HostedGame {
public:
    HostedGame() {
        std::filesystem::create_directories(folder_.path);
        ::setenv("WK_DOCUMENTS_DIR", (folder_.path / "docs").c_str(), 1);
        ::setenv("WK_SETTINGS_FILE", (folder_.path / "settings.json").c_str(), 1);
        wk::PlatformSettings::reloadInstance();
        const char* packPath = std::getenv("WK_ASSET_PACK");
        pack_ = wk::AssetPack::open(packPath ? packPath : WK_ASSET_PACK);
        files_ = std::make_unique<EmbedFileList_wander_kite>(*pack_);
        assets_ = std::make_unique<EmbedAssetList_wander_kite_desktop>(*pack_);
        wk::HostOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        host_ = std::make_unique<wk::Host>(options);
        game_ = std::make_unique<WanderkiteDesktop>(files_.get(), assets_.get());
        host_->stage().root().addChild(*game_);
        game_->placeOnStage(host_->stage());
        for (int i = 0; i < kFramesToLevel; ++i) host_->iterate();
    }
    ~HostedGame() {
        host_->stage().root().removeChild(*game_);
        game_.reset();
        host_.reset();
    }

    wk::Host& host() { return *host_; }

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
    Folder folder_;
    std::unique_ptr<wk::AssetPack> pack_;
    std::unique_ptr<EmbedFileList_wander_kite> files_;
    std::unique_ptr<EmbedAssetList_wander_kite_desktop> assets_;
    std::unique_ptr<wk::Host> host_;
    std::unique_ptr<WanderkiteDesktop> game_;
};

// CPU time of the whole process, the rasterizer's threads included.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void reportProcessCpu(benchmark::State& state, double startMs) {
    state.counters["process_cpu_ms"] = (processCpuMs() - startMs) / static_cast<double>(state.iterations());
}

// The game, or nullptr with the reason in error when it cannot start (no video driver, say).
HostedGame* hostedGame(std::string& error) {
    static std::string failure;
    static const std::unique_ptr<HostedGame> game = []() -> std::unique_ptr<HostedGame> {
        try {
            return std::make_unique<HostedGame>();
        } catch (const std::exception& e) {
            failure = e.what();
            return nullptr;
        }
    }();
    error = failure;
    return game.get();
}

// Argument: samples (0 = none, 4 = 4x anti-aliasing).
void BM_BareFrame(benchmark::State& state) {
    std::string error;
    if (!hostedGame(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    wk::RenderTarget target;
    target.ensure(kWidth, kHeight, static_cast<int>(state.range(0)));
    state.counters["samples"] = static_cast<double>(target.samples());
    const double cpu = processCpuMs();
    for (auto _ : state) {
        target.bindForDrawing();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.drawFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        SDL_GL_SwapWindow(window);
        glFinish();
    }
    reportProcessCpu(state, cpu);
    target.release();
}
BENCHMARK(BM_BareFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// Argument: samples of the level's 3D view.
void BM_EmptyLevelHostFrame(benchmark::State& state) {
    std::string error;
    HostedGame* hosted = hostedGame(error);
    if (!hosted) {
        state.SkipWithError(error.c_str());
        return;
    }
    HostedGame& game = *hosted;
    game.setAntiAlias(static_cast<int>(state.range(0)));
    game.host().iterate();  // the view's buffers are made again for the new sample count
    const double cpu = processCpuMs();
    for (auto _ : state) {
        game.host().iterate();
        glFinish();
    }
    reportProcessCpu(state, cpu);
}
BENCHMARK(BM_EmptyLevelHostFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
