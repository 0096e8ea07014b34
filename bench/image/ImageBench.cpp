/*
 * Measures the CPU cost of scaling, JPEG-encoding, convolving and text layout. The image runs draw
 * on a synthetic picture made before timing starts, so that only the operation itself falls inside
 * the loop. Results go through DoNotOptimize or stay in an object that outlives the loop, and the
 * sources are reused from one iteration to the next.
 */
#include <benchmark/benchmark.h>

#include "platform/image/ImageCodec.h"
#include "platform/text/TextLayout.h"

namespace wk {
namespace {

std::unique_ptr<Image> picture(int w, int h) {
    auto img = std::make_unique<Image>(w, h, false);
    // The product wraps modulo 2^32, which is well defined for unsigned values. Pixels with equal
    // x * 3 + y * 5 share a value: (5, 0) and (0, 3) both start from 15.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->setPixel(x, y, static_cast<std::uint32_t>(x * 3 + y * 5) * 2654435761u);
    return img;
}

// A captured frame scaled into a video frame, smoothed.
void BM_DrawSmoothed(benchmark::State& state) {
    const auto src = picture(1024, 768);
    Image dst(480, 360, false, 0);
    // Both factors are 0.46875, so the picture keeps its proportions and exactly fills the 480 x
    // 360 target.
    const auto m = ImageMatrix::scaleOffset(480.0 / 1024, 360.0 / 768, 0, 0);
    for (auto _ : state) {
        dst.drawImage(*src, m, nullptr, ImageBlend::Normal, nullptr, true);
        benchmark::DoNotOptimize(dst.pixels());
    }
}
BENCHMARK(BM_DrawSmoothed);

void BM_EncodeJpeg80(benchmark::State& state) {
    const auto src = picture(480, 360);
    for (auto _ : state) benchmark::DoNotOptimize(ImageCodec::encodeJpeg(*src, 80));
}
BENCHMARK(BM_EncodeJpeg80);

void BM_Convolve(benchmark::State& state) {
    auto img = picture(512, 512);
    // The nine weights add up to 16, the same as the argument that follows them. The same image
    // object is used in every iteration.
    for (auto _ : state) img->convolve3x3({1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0);
}
BENCHMARK(BM_Convolve);

// The overlay's multi-line message, laid out once its glyphs are cached.
void BM_LayoutOverlayMessage(benchmark::State& state) {
    FontEngine engine;
    TextStyle style;
    style.size = 14;
    const auto text = StyledText::fromHtml(
        "<font color='#ff0000'>REC\n<li><font color='#00c0c0'>player_one</font></li>\n"
        "<li><font color='#ffc0c0'>walk cycle</font></li>\n<li><font color='#ffffff'>12*</font></li>\n"
        "<li><font color='#ffffc0'>00:04:600</font></li>",
        style);
    TextLayout layout;
    for (auto _ : state) {
        layout.layout(engine, text);
        benchmark::DoNotOptimize(layout.textWidth());
    }
}
BENCHMARK(BM_LayoutOverlayMessage);

}  // namespace
}  // namespace wk

BENCHMARK_MAIN();
