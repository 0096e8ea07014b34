#include "avic/AVIEncoder.h"
#include "bench/render3d/BenchScene.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Renders of the render benchmark's scene at a 1024 x 768 view, as the game's frame loop runs
// them, with the recorder's rhythm or without: an even render asks for the copy, the odd render's
// drawing goes into the pack buffer, and the next render reads, scales and encodes it. Each
// render ends with glFinish, so its time includes the GPU's share.
void BM_CaptureRender(benchmark::State& state) {
    if (!GlTestContext::instance().ok()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    const bool recording = state.range(0) != 0;
    BenchScene bench(1024, 768);
    bench.frame.target.ensure(1024, 768, 4);
    wk::Renderer3D& renderer = bench.frame.renderer;
    wk::Image bitmap(1024, 768, false, 0xFF000000u);
    auto encoder = std::make_unique<AVIEncoder>(480, 360, 2, 25, 80);

    std::uint64_t count = 0;
    double worstRecorderMs = 0;
    double recorderMs = 0;
    double waitUs = 0;
    int reads = 0;
    bool counted = false;
    for (auto _ : state) {
        bench.render();
        if (recording) {
            const auto t = Clock::now();
            if (counted) {
                counted = false;
                renderer.packedSnapshot().read(bitmap);
                waitUs += static_cast<double>(renderer.packedSnapshot().lastWaitMicros());
                ++reads;
                encoder->addFrame(bitmap);
            }
            if (count % 2 == 0) {
                renderer.queuePackedSnapshot();
            } else {
                counted = renderer.packedSnapshot().pending();
            }
            const double ms = msSince(t);
            recorderMs += ms;
            worstRecorderMs = std::max(worstRecorderMs, ms);
            // A full video is started again, so the file stays at a game's size.
            if (encoder->totalFrames() >= 3750) encoder = std::make_unique<AVIEncoder>(480, 360, 2, 25, 80);
        }
        glFinish();
        ++count;
    }
    if (recording) {
        state.counters["recorder_ms_mean"] = recorderMs / static_cast<double>(count);
        state.counters["recorder_ms_max"] = worstRecorderMs;
        state.counters["copy_wait_us_mean"] = reads ? waitUs / reads : 0.0;
        state.counters["frames"] = static_cast<double>(encoder->totalFrames());
    }
}
// Argument: 0 without the recorder, 1 with it.
BENCHMARK(BM_CaptureRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
