#include "tests/build/BuildModeWorld.h"

#include <benchmark/benchmark.h>

namespace {

// Build mode's share of one render: a selected picture moved by a held W, the tag rewritten.
void BM_BuildModeRender(benchmark::State& state) {
    BuildModeWorld w;
    BuildableGameObject& copy = *w.templ(0).clone();
    w.startBuild();
    w.clickOn(copy);
    w.say("move");
    w.hold(87);
    w.render();
    for (auto _ : state) {
        w.registry().notifyLevelRender();
        benchmark::DoNotOptimize(copy.getMainEntity()->position());
    }
    w.release(87);
}
BENCHMARK(BM_BuildModeRender)->Unit(benchmark::kMicrosecond);

}  // namespace
