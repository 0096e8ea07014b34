/*
 * Measures how fast AVIEncoder takes 480 x 360 frames and how large they become, beside ffmpeg's
 * Motion-JPEG encoder on the same pictures. The frames are rendered once, on first use, and kept
 * in a static list that all the benchmarks read. Without a GL context the list is empty, and each
 * benchmark stops with the context's error.
 */
#include "avic/AVIEncoder.h"
#include "bench/render3d/BenchScene.h"
#include "platform/bytes/Bytes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kFrames = 250;

// 250 frames of 480 x 360 from the render benchmark's scene, the camera sweeping across it.
const std::vector<std::unique_ptr<wk::Image>>& frames() {
    static const std::vector<std::unique_ptr<wk::Image>> all = [] {
        std::vector<std::unique_ptr<wk::Image>> v;
        // The empty list is kept by the static as well, so rendering is not tried again by the
        // next benchmark.
        if (!GlTestContext::instance().ok()) return v;
        BenchScene bench(480, 360);
        for (int i = 0; i < kFrames; ++i) {
            // The angle runs from 0 to 2.49 radians, about 143 degrees, on a circle of radius 1400
            // around the origin, while the height climbs from 300 to 549.
            const double a = i * 0.01;
            bench.frame.camera.setPosition({1400 * std::sin(a), 300 + i, -1400 * std::cos(a)});
            bench.frame.camera.lookAt({0, 0, 0});
            v.push_back(bench.frame.render());
        }
        return v;
    }();
    return all;
}

void BM_AVIEncoderAddFrame(benchmark::State& state) {
    const auto& input = frames();
    if (input.empty()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    std::uint64_t bytes = 0;
    std::uint64_t added = 0;
    for (auto _ : state) {
        // One round is one whole video of 250 frames, with the encoder's construction included.
        AVIEncoder enc(480, 360, 2, 25, 80);
        for (const auto& f : input) enc.addFrame(*f);
        // Eight bytes a frame, 2,000 for the 250, are taken off the total before the mean is
        // formed.
        bytes += enc.totalDataSize() - 8ull * kFrames;
        added += kFrames;
        benchmark::DoNotOptimize(enc.bytes()->data());
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(added), benchmark::Counter::kIsRate);
    state.counters["mean_frame_bytes"] = static_cast<double>(bytes) / static_cast<double>(added);
}
BENCHMARK(BM_AVIEncoderAddFrame)->Unit(benchmark::kMillisecond)->Iterations(4);

// A view of the recorder's largest zoom on a 1024 x 768 stage, scaled to the file's size first.
void BM_AVIEncoderAddScaledFrame(benchmark::State& state) {
    const auto& input = frames();
    if (input.empty()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    const int w = static_cast<int>(state.range(0));
    // Multiplied before the integer division: 1024 gives 768 and 896 gives 672, the same 4:3 shape
    // as the file.
    const int h = w * 3 / 4;
    wk::Image view(w, h, false);
    // Drawn once from the first frame, enlarged about 2.13 times each way for a width of 1024. The
    // loop then adds this same view each time, so the enlarging is not timed.
    view.drawImage(*input[0], wk::ImageMatrix::scaleOffset(double(w) / 480, double(h) / 360, 0, 0), nullptr,
                   wk::ImageBlend::Normal, nullptr, true);
    auto enc = std::make_unique<AVIEncoder>(480, 360, 2, 25, 80);
    for (auto _ : state) {
        enc->addFrame(view);
        // A new encoder after 250 frames keeps the file from growing through the whole run; the
        // change is made with the clock paused.
        if (enc->totalFrames() >= 250) {
            state.PauseTiming();
            enc = std::make_unique<AVIEncoder>(480, 360, 2, 25, 80);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AVIEncoderAddScaledFrame)->Arg(1024)->Arg(896)->Unit(benchmark::kMillisecond);

// The same frames through ffmpeg's own Motion-JPEG encoder, one thread, fed through a pipe.
void BM_FfmpegMjpeg(benchmark::State& state) {
    const auto& input = frames();
    if (input.empty()) {
        state.SkipWithError(GlTestContext::instance().error().c_str());
        return;
    }
    // The process id keeps two runs at the same time from writing to one file.
    const std::string out =
        (std::filesystem::temp_directory_path() / ("wk-bench-avi-" + std::to_string(::getpid()) + ".avi")).string();
    double seconds = 0;
    std::uint64_t added = 0;
    double meanBytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Raw video has no header, so the size and pixel format given here must match the bytes
        // written below: 480 * 360 * 4 = 691,200 a frame. -y lets later rounds overwrite the file.
        const std::string cmd =
            "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgra -s 480x360 -i - -c:v mjpeg -q:v 3 -threads 1 -f avi '" +
            out + "'";
        FILE* pipe = ::popen(cmd.c_str(), "w");
        if (!pipe) {
            state.SkipWithError("cannot start ffmpeg");
            return;
        }
        for (const auto& f : input)
            std::fwrite(f->pixels(), 4, static_cast<std::size_t>(f->width()) * f->height(), pipe);
        // pclose waits for ffmpeg to end, so the clock is read after it; stopping at the last
        // fwrite would miss frames still being encoded.
        const int status = ::pclose(pipe);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0) {
            state.SkipWithError("ffmpeg failed (is it installed? scripts/setup.sh installs it)");
            return;
        }
        added += kFrames;
    }
    // ffprobe's packet sizes give the mean frame size without the container.
    FILE* probe = ::popen(("ffprobe -v error -show_entries packet=size -of csv=p=0 '" + out + "'").c_str(), "r");
    if (probe) {
        std::uint64_t total = 0;
        int n = 0;
        // One size is read per packet; the end of the output, or text that is not a number, ends
        // the sum.
        for (unsigned long size = 0; std::fscanf(probe, "%lu", &size) == 1; ++n) total += size;
        ::pclose(probe);
        if (n > 0) meanBytes = static_cast<double>(total) / n;
    }
    std::filesystem::remove(out);
    // Uses the time added up above, which includes starting ffmpeg and closing its file.
    state.counters["fps"] = static_cast<double>(added) / seconds;
    state.counters["mean_frame_bytes"] = meanBytes;
}
BENCHMARK(BM_FfmpegMjpeg)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
