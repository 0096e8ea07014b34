// The forum package of a played story: the AMF3 packing and the LZMA step, each beside xz on
// the same uncompressed package in the same run; the picture re-encoding is timed apart.
#include "platform/bytes/Bytes.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using wk::amf::Value;

// 100 files shaped like a played story: 88 serialised files (input and build scripts, object
// settings, character settings) and 12 pictures.
struct Story {
    // The lists run in parallel: amfPaths[i] names values[i], and picturePaths[i] names
    // jxrPictures[i], which was encoded from pictures[i].
    std::vector<std::string> amfPaths;
    std::vector<Value> values;
    std::vector<std::string> picturePaths;
    std::vector<std::vector<std::uint8_t>> jxrPictures;
    std::vector<std::unique_ptr<wk::Image>> pictures;
};

// Built on the first call and then shared, so the package and the picture benchmark work on the
// same data.
const Story& story() {
    static const Story s = [] {
        Story st;
        // The fixed seed keeps the data the same from run to run, so sizes can be compared.
        std::mt19937 rng(27);
        const char* words[] = {"Jack", "walk", "say", "hello", "apple", "rocket", "moon", "school", "fish", "clock"};
        for (int i = 0; i < 88; ++i) {
            std::vector<Value> rows;
            // Gives 40 to 239 rows. Row times are 40 apart, so the longest possible file ends at t
            // = 9520.
            const int n = 40 + static_cast<int>(rng() % 200);
            for (int k = 0; k < n; ++k) {
                rows.push_back(Value::dynamicObject({{"t", static_cast<std::int32_t>(k * 40)},
                                                     {"key", static_cast<std::int32_t>(rng() % 16)},
                                                     {"x", static_cast<double>(rng() % 10000) / 7.0},
                                                     {"name", words[rng() % 10]},
                                                     {"say", std::string(words[rng() % 10]) + " " + words[rng() % 10]}}));
            }
            // Every third file is named as settings, starting with ob0_s.dat, ob1_i.dat,
            // ob2_i.dat: 30 of the 88. The name does not change the contents, which have the same
            // row layout in all of them.
            st.amfPaths.push_back("ob" + std::to_string(i) + (i % 3 == 0 ? "_s.dat" : "_i.dat"));
            st.values.push_back(Value::array(std::move(rows)));
        }
        for (int i = 0; i < 12; ++i) {
            // Even pictures are 512 x 256 and odd ones 256 x 128, six of each.
            const int w = i % 2 ? 256 : 512;
            auto img = std::make_unique<wk::Image>(w, w / 2, i % 3 == 0, 0xFFFFFFFFu);
            for (int y = 0; y < img->height(); ++y)
                for (int x = 0; x < w; ++x)
                    img->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>((x * 3 + i) & 0xFF) << 16 |
                                              static_cast<std::uint32_t>((y * 5) & 0xFF) << 8 |
                                              static_cast<std::uint32_t>((x ^ y) & 0xFF));
            // Encoded here and kept, so that pack() only copies the bytes and picture encoding
            // stays out of the package timings.
            st.jxrPictures.push_back(wk::ImageCodec::encodeJpegXr(*img, wk::ImageCodec::jpegXrQuantizationForWidth(w)));
            st.pictures.push_back(std::move(img));
            st.picturePaths.push_back("ob" + std::to_string(i) + "_p.png");
        }
        return st;
    }();
    return s;
}

Value list(const std::vector<std::string>& paths) {
    // The range constructor turns each path into a string Value.
    std::vector<Value> items(paths.begin(), paths.end());
    return Value::array(std::move(items));
}

// The uncompressed package, as the client writes it.
wk::Bytes pack() {
    const Story& s = story();
    wk::Bytes b;
    // The two path lists come first and tell a reader how many values and pictures follow, and in
    // which order.
    b.writeAmf(list(s.amfPaths));
    b.writeAmf(list(s.picturePaths));
    for (const Value& v : s.values) b.writeAmf(v);
    for (const auto& p : s.jxrPictures) {
        // The picture bytes are written raw, so their length goes in front; without it a reader
        // could not tell where one picture ends and the next begins.
        b.writeAmf(Value(static_cast<std::int32_t>(p.size())));
        b.writeBytes(p.data(), p.size());
    }
    return b;
}

std::string tempFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before xz opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::size_t fileSize(const std::string& path) { return static_cast<std::size_t>(std::filesystem::file_size(path)); }

void BM_PackAmf(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(pack());
    state.counters["bytes"] = static_cast<double>(pack().size());
}
BENCHMARK(BM_PackAmf)->Unit(benchmark::kMillisecond);

void BM_Compress(benchmark::State& state) {
    const wk::Bytes raw = pack();
    std::size_t size = 0;
    for (auto _ : state) {
        // lzmaCompress replaces the buffer's contents, so each round starts from a copy of the raw
        // package. The copy is part of the time.
        wk::Bytes b(raw.vector());
        b.lzmaCompress();
        size = b.size();
    }
    state.counters["size"] = static_cast<double>(size);
}
BENCHMARK(BM_Compress)->Unit(benchmark::kMillisecond);

void BM_XzCompress(benchmark::State& state) {
    const std::string in = tempFile("wk-bench-forum.raw"), out = tempFile("wk-bench-forum.lzma");
    writeFile(in, pack().vector());
    // Asks for the older .lzma format instead of .xz, at level 6 and on one thread. The measured
    // time also holds the start of the shell and of xz, and the reading and writing of both files.
    const std::string cmd = "xz --format=lzma -6 -c -T1 " + in + " > " + out;
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("xz failed");
    }
    // Read before the output is removed; it stands beside the size counter of BM_Compress.
    state.counters["size"] = static_cast<double>(fileSize(out));
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}
BENCHMARK(BM_XzCompress)->Unit(benchmark::kMillisecond);

void BM_Decompress(benchmark::State& state) {
    wk::Bytes packed = pack();
    packed.lzmaCompress();
    for (auto _ : state) {
        // Unpacking also happens in place, so each round needs its own copy of the packed bytes.
        wk::Bytes b(packed.vector());
        b.lzmaDecompress();
        benchmark::DoNotOptimize(b.size());
    }
}
BENCHMARK(BM_Decompress)->Unit(benchmark::kMillisecond);

void BM_XzDecompress(benchmark::State& state) {
    wk::Bytes packed = pack();
    // xz is given the output of our own compressor, so this also depends on that output being a
    // valid .lzma stream; if xz rejects it, the command fails and the benchmark reports an error.
    packed.lzmaCompress();
    const std::string in = tempFile("wk-bench-forum-d.lzma"), out = tempFile("wk-bench-forum-d.raw");
    writeFile(in, packed.vector());
    const std::string cmd = "xz --format=lzma -d -c " + in + " > " + out;
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("xz failed");
    }
    std::filesystem::remove(in);
    std::filesystem::remove(out);
}
BENCHMARK(BM_XzDecompress)->Unit(benchmark::kMillisecond);

// The whole build of the package (AMF3 and LZMA), to hold against xz's compression alone.
void BM_WholeBuild(benchmark::State& state) {
    for (auto _ : state) {
        // Starts from the ready JPEG-XR bytes, so re-encoding the pictures is not part of this
        // figure.
        wk::Bytes b = pack();
        b.lzmaCompress();
        benchmark::DoNotOptimize(b.size());
    }
}
BENCHMARK(BM_WholeBuild)->Unit(benchmark::kMillisecond);

// Apart: the pictures re-encoded as JPEG-XR at the width's quantization.
void BM_PictureReencode(benchmark::State& state) {
    const Story& s = story();
    for (auto _ : state) {
        // The same call with the same width rule as in story(), applied to the kept source
        // pictures, so it measures the work left out of the package timings.
        for (const auto& img : s.pictures)
            benchmark::DoNotOptimize(wk::ImageCodec::encodeJpegXr(*img, wk::ImageCodec::jpegXrQuantizationForWidth(img->width())));
    }
}
BENCHMARK(BM_PictureReencode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
