#include "tests/obj/player/script/human/HumanPlayerTestSupport.h"

#include "bench/animation/AllocationCount.h"
#include "obj/player/script/human/IHumanPlayerInputHandler.h"
#include "script/GameScriptManager.h"
#include "tests/obj/player/script/PathFloor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace humantest;

constexpr int kHumans = 25;

// 25 generated Jacks on one floor inside one partition cell, each replaying W and J held from
// its input script in attach mode: every tick reads the keys, steps the mover (whose ground
// check tests the hip against the others' hips), picks and paces the clip, advances the animator
// and checks the ground.
struct Walkers {
    JackWorld jw;
    std::unique_ptr<PathFloor> floor;
    std::vector<TestJack*> humans;
    int time = 0;

    Walkers() {
        if (!jw.bLoaded) std::abort();
        // Cells are 2048 wide with edges on multiples of 2048: all walkers stay inside the cell [0, 2048]^2.
        floor = std::make_unique<PathFloor>(jw.level(), 100, 1948, 100, 1948, 0);
        GameScriptManager& scripts = *jw.level().gameScriptManager();
        std::array<int, GameInputScript::KEY_COUNT> held{};
        held[0] = 1;  // W
        held[5] = 1;  // J
        for (int i = 0; i < kHumans; ++i) {
            TestJack& jack = jw.jack("Walker" + std::to_string(i));
            jack.bodyMesh()->setPosition({(i % 5) * 150.0 + 724, 0, (i / 5) * 150.0 + 724});
            jack.humanPlayerInputHandler()->handleStartInputScript();
            jack.humanPlayerInputHandler()->setAttachControl();
            scripts.updateInputScriptForOptForNow(jack.uniqueName(), held);
            humans.push_back(&jack);
        }
    }
    void step() {
        time += 40;
        jw.level().setLevelTimeForTest(time);
        for (TestJack* h : humans) h->actOnTimeTick();
    }
};

void BM_TwentyFiveHumansWalkingByReplayedKeys(benchmark::State& state) {
    Walkers walkers;
    for (int i = 0; i < 50; ++i) walkers.step();  // warm-up: every clip state and crossfade made
    const glm::dvec3 start = walkers.humans.front()->bodyMesh()->position();
    const long long before = allocationCount();
    for (auto _ : state) walkers.step();
    const long long allocations = allocationCount() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    // How far the first walker got from where the timing began: the ticks really walk.
    state.counters["moved"] = glm::length(walkers.humans.front()->bodyMesh()->position() - start);
    if (allocations != 0) state.SkipWithError("a steady tick allocated");
    benchmark::DoNotOptimize(walkers.humans.front()->bodyMesh()->position());
}
BENCHMARK(BM_TwentyFiveHumansWalkingByReplayedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
