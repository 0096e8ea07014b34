#include "tests/obj/player/script/PathFloor.h"
#include "tests/obj/player/spirit/SpiritWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A level with a wide floor, 300 focusable cubes within the camera's bounds and 25 walkers.
struct Crowd {
    SpiritWorld w;
    PathFloor ground{w.level(), -8000, 8000, -8000, 8000, 0};
    std::vector<ScriptPlayerTestCube*> walkers;

    Crowd() {
        for (int i = 0; i < 300; ++i) {
            const double a = i * 0.37;
            const double r = 60 + (i % 40) * 10;
            w.cube("f" + std::to_string(i), {r * std::sin(a), 0, r * std::cos(a)});
        }
        for (int i = 0; i < 25; ++i) {
            ScriptPlayerTestCube& c = w.cube("w" + std::to_string(i), {(i % 5) * 600.0 - 1200, 0, (i / 5) * 600.0 - 1200});
            walkers.push_back(&c);
        }
        w.render();
    }
};

// One tick of the spirit's halves around 25 walkers' key steps with ground snapping; W and L
// held, so each walks a circle and stays on the floor.
void BM_SpiritAndWalkersTick(benchmark::State& state) {
    Crowd crowd;
    SpiritPlayer& spirit = crowd.w.spirit();
    for (auto _ : state) {
        spirit.notifyTimeTickStart();
        for (ScriptPlayerTestCube* c : crowd.walkers)
            c->playerMovementController()->moveByOpt(true, false, false, false, false, false, false, true);
        spirit.notifyTimeTickEnd();
    }
    benchmark::DoNotOptimize(crowd.walkers.front()->playerEntity()->position());
}
BENCHMARK(BM_SpiritAndWalkersTick)->Unit(benchmark::kMicrosecond);

// A plan step with no ground in any direction: 72 checks and turns.
void BM_WalkerBlockedAllRound(benchmark::State& state) {
    Crowd crowd;
    ScriptPlayerTestCube& lost = crowd.w.cube("lost", {9000, 0, 0});
    ScriptPlayerMovementController& mover = *lost.playerMovementController();
    for (auto _ : state) {
        mover.plan().offsetVelocity = 2.5;
        mover.moveByPlan();
    }
    benchmark::DoNotOptimize(lost.playerEntity()->position());
}
BENCHMARK(BM_WalkerBlockedAllRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
