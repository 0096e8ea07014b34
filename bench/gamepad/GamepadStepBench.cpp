#include <benchmark/benchmark.h>

#include "game/Qorcore.h"
#include "tests/gamepad/PadWorld.h"

class QorcoreTestAccess {
public:
    static qorcore tag() { return qorcore(); }
};

namespace {

// The per-render step with keys held on the keyboard and a controller and a drag under way:
// it runs every render and must stay allocation-free and cheap.
void BM_PadStepWhileDragging(benchmark::State& state) {
    PadWorld w;
    w.controllers->connect(24);
    w.place();
    // A controller match would own the step; let it time out first.
    w.now += 10000;
    w.render();
    w.keyDown('W');
    w.keyDown('L');
    w.stage.pointerDown(300, 200);
    w.now += 1000;
    const qorcore tag = QorcoreTestAccess::tag();
    double x = 300;
    for (auto _ : state) {
        x = x > 700 ? 300 : x + 1;
        if (state.range(0)) w.stage.pointerMove(x, 200);
        w.now += 40;
        w.pad().notifyLevelRender(tag);
        benchmark::DoNotOptimize(w.pad().state_GameDown_W());
        benchmark::DoNotOptimize(w.pad().gameMoveX());
    }
}
// Arg 1 also moves the pointer through the stage between steps, as a drag does.
BENCHMARK(BM_PadStepWhileDragging)->Arg(0)->Arg(1);

}  // namespace
BENCHMARK_MAIN();
