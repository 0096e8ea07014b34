// Whole frames of every level past the hub's first visit as the real game runs them on the
// desktop host at 1280 x 720 (tick, 3D render with and without anti-aliasing, overlay, present),
// the switches from the gallery to the school and to the space shuttle, and the resident memory
// in each level past the gallery and childhood.

#include "bench/animation/AllocationCount.h"
#include "bench/game/HostedGame.h"

#include "game/GameLevel.h"
#include "gameobject/SaturnV.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using benchgame::HostedGame;
using benchgame::hostedGameOrSkip;
using benchgame::timeFrames;

constexpr int kSettleTicks = 250;

// Frames until the level of that index runs and has had its ticks; false when it never comes.
bool enter(HostedGame& hosted, int index, int ticks) {
    GameLevel* level = hosted.game().currentGameLevel();
    if (!level || level->currentIndex() != index || level->renderCount() > ticks + 1000) {
        if (!hosted.game().requestToBeCurrent(index)) return false;
    }
    for (int i = 0; i < 5000; ++i) {
        level = hosted.game().currentGameLevel();
        if (level && level->currentIndex() == index && !hosted.game().levelRequestToBeCurrent() &&
            level->renderCount() >= ticks)
            return true;
        hosted.host().iterate();
    }
    return false;
}

// Resident set size of this process in MB.
double residentMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream s(line.substr(6));
            double kb = 0;
            s >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

// With WK_BENCH_FRAME_DIR set, the 3D view of the frame after the timed ones is written there
// as level<index>_s<samples>.png, to compare pictures between builds.
void writeViewIfAsked(HostedGame& hosted, const std::string& name) {
    const char* dir = std::getenv("WK_BENCH_FRAME_DIR");
    GameLevel* level = hosted.game().currentGameLevel();
    if (!dir || !level) return;
    wk::Image image(benchgame::kWidth, benchgame::kHeight, false);
    level->renderer().queueSnapshot(image);
    hosted.host().iterate();
    level->renderer().cancelSnapshot(image);
    const std::vector<std::uint8_t> png = wk::ImageCodec::encodePng(image);
    std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Arguments: level index, samples (0 = none, 4 = the game's anti-aliasing).
void BM_LevelFrame(benchmark::State& state) {
    HostedGame* hosted = hostedGameOrSkip(state);
    if (!hosted) return;
    const int index = static_cast<int>(state.range(0));
    if (!enter(*hosted, index, kSettleTicks)) {
        state.SkipWithError("the level did not start");
        return;
    }
    hosted->setAntiAlias(static_cast<int>(state.range(1)));
    hosted->host().iterate();  // the view's buffers are made again for the new sample count
    const long long allocationsBefore = allocationCount();
    const double cpuBefore = benchgame::processCpuMs();
    timeFrames(state, *hosted);
    benchgame::reportProcessCpu(state, cpuBefore);
    // C++ allocations of the whole frame (tick, draw, overlay); the GL driver's own are not seen.
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationCount() - allocationsBefore) / static_cast<double>(state.iterations());
    state.counters["level"] = index;
    state.counters["triangles"] = static_cast<double>(hosted->drawnTriangles());
    if (index >= 2) state.counters["resident_mb"] = residentMb();
    writeViewIfAsked(*hosted, "level" + std::to_string(index) + "_s" + std::to_string(state.range(1)));
}
BENCHMARK(BM_LevelFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {4, 0}})
    ->ArgNames({"level", "samples"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// The space shuttle past its second stage: the stack with the capsule in the space layer, the
// terrain hidden, the camera on the capsule. Argument: samples as above.
void BM_SpaceShuttleInSpace(benchmark::State& state) {
    HostedGame* hosted = hostedGameOrSkip(state);
    if (!hosted) return;
    if (!enter(*hosted, 4, kSettleTicks)) {
        state.SkipWithError("the level did not start");
        return;
    }
    GameLevel* level = hosted->game().currentGameLevel();
    auto* rocket = dynamic_cast<SaturnV*>(level->gameObjectManager()->findByName("SaturnV"));
    auto* spirit = dynamic_cast<SpiritPlayer*>(level->gameObjectManager()->findByName(SpiritPlayer::UNIQUE_NAME));
    if (!rocket || !spirit) {
        state.SkipWithError("no rocket");
        return;
    }
    if (rocket->fireState == 0) {
        rocket->fireRocket1();
        spirit->requestToWatch("Apollo");
        // The first two stages' time passes at once; their ends move the stack on the next ticks.
        level->setLevelTimeForTest(level->levelTime() + SaturnV::ROCKET2_END + 40);
    }
    for (int i = 0; i < 200 && rocket->fireState < 3; ++i) hosted->host().iterate();
    if (rocket->fireState != 3) {
        state.SkipWithError("the stack did not reach space");
        return;
    }
    hosted->setAntiAlias(static_cast<int>(state.range(0)));
    hosted->host().iterate();
    timeFrames(state, *hosted);
    state.counters["resident_mb"] = residentMb();
}
BENCHMARK(BM_SpaceShuttleInSpace)->Arg(4)->Arg(0)->ArgName("samples")->Unit(benchmark::kMillisecond)->Iterations(50);

// From the request in the gallery to the first render of the level of that index (the school, the
// space shuttle), its assets from the pack.
void BM_SwitchFromGallery(benchmark::State& state) {
    HostedGame* hosted = hostedGameOrSkip(state);
    if (!hosted) return;
    const int index = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const bool bInGallery = enter(*hosted, 0, 2);
        state.ResumeTiming();
        if (!bInGallery || !hosted->game().requestToBeCurrent(index)) {
            state.SkipWithError("no switch");
            return;
        }
        for (int i = 0; i < 5000; ++i) {
            GameLevel* level = hosted->game().currentGameLevel();
            if (level && level->currentIndex() == index && level->renderCount() >= 1) break;
            hosted->host().iterate();
        }
        glFinish();
    }
    state.counters["resident_mb"] = residentMb();
}
BENCHMARK(BM_SwitchFromGallery)->Arg(2)->Arg(4)->ArgName("level")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
