// Whole frames of the running game through the real host (events, tick, 3D render, 2D compose,
// overlay, present) at 1280 x 720 under the offscreen driver, beside a bare frame of the same size
// and samples: clear a target, resolve it into the window, present, nothing drawn.

#include "bench/game/HostedGame.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

namespace {

using benchgame::HostedGame;
using benchgame::hostedGameOrSkip;
using benchgame::timeFrames;
using benchgame::kHeight;
using benchgame::kWidth;
using benchgame::processCpuMs;
using benchgame::reportProcessCpu;

// Argument: samples (0 = none, 4 = 4x anti-aliasing).
void BM_BareFrame(benchmark::State& state) {
    if (!hostedGameOrSkip(state, true)) return;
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
    HostedGame* hosted = hostedGameOrSkip(state, true);
    if (!hosted) return;
    HostedGame& game = *hosted;
    game.setAntiAlias(static_cast<int>(state.range(0)));
    game.host().iterate();  // the view's buffers are made again for the new sample count
    const double cpu = processCpuMs();
    timeFrames(state, game);
    reportProcessCpu(state, cpu);
    state.counters["drawn"] = game.drawnParts();
}
BENCHMARK(BM_EmptyLevelHostFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
