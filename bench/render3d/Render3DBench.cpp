#include "bench/render3d/BenchScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>

namespace {

// CPU time of the whole process, the rasterizer's threads included.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// 100 lit, textured meshes (spheres and cubes on a grid) and 10 skinned humans, drawn at
// 1280 x 720 with and without 4x multisampling through the offscreen driver. glFinish makes the time include
// the GPU's share.
void BM_RenderFrame(benchmark::State& state) {
    if (!GlTestContext::instance().ok()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    BenchScene bench(1280, 720);
    Frame& frame = bench.frame;
    frame.target.ensure(1280, 720, static_cast<int>(state.range(0)));
    // Shaders compile and caches fill on the first frames; they are not what is measured.
    for (int i = 0; i < 3; ++i) {
        frame.renderer.render(frame.scene, frame.camera, frame.target, 0x203040);
        frame.target.resolve();
    }
    glFinish();
    const double cpu = processCpuMs();
    for (auto _ : state) {
        frame.renderer.render(frame.scene, frame.camera, frame.target, 0x203040);
        frame.target.resolve();
        glFinish();
    }
    state.counters["process_cpu_ms"] = (processCpuMs() - cpu) / static_cast<double>(state.iterations());
    state.counters["drawn"] = frame.renderer.lastStats().opaque;
    state.counters["triangles"] = static_cast<double>(frame.renderer.lastStats().triangles);
}
// Argument: multisample count (0 = none, 4 = the game's anti-aliasing).
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// The same target cleared and resolved with nothing drawn: the floor under the scene's time.
void BM_BareTarget(benchmark::State& state) {
    if (!GlTestContext::instance().ok()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    wk::RenderTarget target;
    target.ensure(1280, 720, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        target.bindForDrawing();
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.resolve();
        glFinish();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
BENCHMARK(BM_BareTarget)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
