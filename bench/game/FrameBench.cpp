#include "tests/game/GameTestSupport.h"

#include <benchmark/benchmark.h>

// One whole frame of an empty level: the stage's enter-frame and render, the tick dispatch and
// the overlay (the 3D view draws nothing without a scene).
static void BM_EmptyLevelFrame(benchmark::State& state) {
    RunningGame g;
    g.startUp();
    for (auto _ : state) g.stage.step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyLevelFrame);

BENCHMARK_MAIN();
