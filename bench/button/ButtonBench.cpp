#include "tests/obj/world/button/ButtonWorld.h"

#include <benchmark/benchmark.h>

namespace {

// One tick of 100 buttons on a 10 x 10 grid 20 units apart, with 50 hands pressing every
// other one.
void BM_ButtonsTick(benchmark::State& state) {
    ButtonWorld w;
    std::vector<GameButton*> buttons;
    for (int i = 0; i < 100; ++i) {
        const glm::dvec3 at(20.0 * (i % 10), 0.0, 20.0 * (i / 10));
        buttons.push_back(&w.button(at));
        if (i % 2 == 0) w.hand(at + glm::dvec3(0, 1, 0));
    }
    w.level().scene().applyPendingUpdates();
    for (auto _ : state) {
        for (GameButton* b : buttons) b->actOnTimeTick();
    }
    benchmark::DoNotOptimize(buttons.front()->bInTouch());
}
BENCHMARK(BM_ButtonsTick)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
