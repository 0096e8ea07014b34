// The custom material tool's per-event costs on a 512 x 512 texture with a photo-like picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "../animation/AllocationCount.h"
#include "materials/CustomMaterialManager.h"
#include "tests/materials/CustomMaterialTestSupport.h"

namespace {

using B = CustomMaterialUI::ImpulseButton;

// Smooth gradients with some texture and a few hard edges, like a photograph.
std::shared_ptr<wk::Image> photo(int side) {
    // Each pixel is written straight through the pointer, row by row; markChanged comes once,
    // after the last write.
    auto img = std::make_shared<wk::Image>(side, side, true, 0xFF000000u);
    std::uint32_t* p = img->mutablePixels();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The waves give -60 to 60 and the modulo term 0 to 32, so n stays within -60 to 92.
            const double n = std::sin(x * 0.05) * std::cos(y * 0.07) * 60 + ((x * 7 + y * 13) % 17) * 2;
            // Red steps up by 60 right of a third of the width, which makes a vertical hard edge.
            // The sum can reach 272, and without the clamp it would spill into the alpha bits.
            const int r = std::clamp(static_cast<int>(120 + n + (x > side / 3 ? 60 : 0)), 0, 255);
            const int g = std::clamp(static_cast<int>(100 + n * 0.8 + y / 4), 0, 255);
            // The extra 100 falls inside a disc of radius about 95 around (256, 256), the centre
            // when side is 512.
            const int b = std::clamp(static_cast<int>(90 - n + ((x - 256) * (x - 256) + (y - 256) * (y - 256) < 9000 ? 100 : 0)), 0, 255);
            p[static_cast<std::size_t>(y) * side + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    img->markChanged();
    return img;
}

// The manager is given the address of host, so host and owner are declared first and outlive it.
// The pointers lead into this very object; a copy would still point at the first one's members.
struct Tool {
    FakeMatHost host;
    FakeMatOwner owner{"obj", 512, 512};
    CustomMaterialManager tool{&host};
    Tool() {
        host.owners["obj"] = &owner;
        tool.handleUserCustomMaterial(&owner);
        tool.notifyLocalImageComplete(photo(512));
    }
    CustomMaterialUI& ui() { return tool.customMaterialUI(); }
    void clip(const char* set) {
        ui().projectionMaskModeButton.setLabel("clip");
        ui().projectionMaskSetButton.setLabel(set);
    }
};

// Call it after the loop, when iterations() holds the final count, with a reading taken just
// before the loop so that setup is left out.
void reportAllocations(benchmark::State& state, long long before) {
    state.counters["allocations/event"] =
        static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations());
}

void BM_Dab4x(benchmark::State& state) {
    Tool t;
    t.tool.onMaskPress(100, 100);
    double x = 40;
    const long long before = allocationCount();
    for (auto _ : state) {
        t.tool.onMaskMove(x, 256, true);
        // x runs 40, 43, ... 472 and then starts over, 145 positions that all lie within the 512
        // wide texture.
        x = x > 470 ? 40 : x + 3;
    }
    reportAllocations(state, before);
}

void BM_LineStep(benchmark::State& state) {
    Tool t;
    t.clip("line");
    t.tool.onMaskPress(10, 10);
    // The fake clock moves only by hand: 1000 pass between the press and the first move, then
    // every timed move sees the same time.
    t.host.now += 1000;
    double a = 0;
    const long long before = allocationCount();
    for (auto _ : state) {
        // The point circles the centre at radius 200, between 56 and 456 on both axes. A step of
        // 0.02 radians is about 4 units, so one turn takes some 314 moves.
        t.tool.onMaskMove(256 + 200 * std::cos(a), 256 + 200 * std::sin(a), true);
        a += 0.02;
    }
    reportAllocations(state, before);
}

void BM_ImpulseRedrawTurnedZoomed(benchmark::State& state) {
    Tool t;
    for (int i = 1; i <= 30; ++i) t.tool.onOptImpulse(B::ClockwiseRotate, i);
    for (int i = 1; i <= 20; ++i) t.tool.onOptImpulse(B::ZoomOut, i);
    for (int i = 1; i <= 20; ++i) t.tool.onOptImpulse(B::UpRed, i);
    int n = 1;
    const long long before = allocationCount();
    // Odd n moves right and even n left with the same count, so the moves do not pile up in one
    // direction.
    for (auto _ : state) t.tool.onOptImpulse(n++ % 2 ? B::RightMove : B::LeftMove, 5);
    reportAllocations(state, before);
}

void BM_StrokeEnd(benchmark::State& state) {
    Tool t;
    for (auto _ : state) t.tool.onMaskRelease(100, 100);
}

void BM_Commit(benchmark::State& state) {
    Tool t;
    for (auto _ : state) t.tool.onOptImpulseEnd();
}

void BM_WholeTextureFlood(benchmark::State& state) {
    Tool t;
    t.clip("line");
    // Press and release share one point with no move between them; each iteration ends released,
    // ready for the next press.
    for (auto _ : state) {
        t.tool.onMaskPress(200, 200);
        t.tool.onMaskRelease(200, 200);
    }
}

void BM_EdgeStep(benchmark::State& state) {
    Tool t;
    t.clip("edge");
    t.tool.onMaskPress(10, 10);
    t.host.now += 1000;
    // The move goes to the pressed point itself, so each iteration passes identical arguments.
    for (auto _ : state) t.tool.onMaskMove(10, 10, true);
}

}  // namespace

BENCHMARK(BM_Dab4x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImpulseRedrawTurnedZoomed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeTextureFlood)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EdgeStep)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
