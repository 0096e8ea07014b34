#include "platform/files/FsPath.h"
#include "platform/files/TemporaryFolder.h"
#include "support/file/GameSupportDesktopFile.h"
#include "tests/game/LargeLevel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A documents folder of its own for the run, removed at the end.
class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wk-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> fileNames(const char* suffix) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("ob" + std::to_string(i) + suffix);
    return names;
}

// 100 small AMF3 objects saved and read back: the cost of one level's worth of setting files,
// path registry upkeep included (the first round registers every name, later rounds only look).
void BM_SaveLoad100Objects(benchmark::State& state) {
    BenchFolder folder;
    GameSupportDesktopFile store(nullptr, nullptr, "wanderkite", wk::FsPath(folder.path()));
    const std::vector<std::string> names = fileNames("_s.dat");
    const wk::amf::Value record = wk::amf::Value::array(
        {wk::amf::Value(1), wk::amf::Value(2.5), wk::amf::Value("text")}, {{"name", wk::amf::Value("a")}});
    for (auto _ : state) {
        for (const std::string& name : names) store.saveObject(record, name);
        for (const std::string& name : names) benchmark::DoNotOptimize(store.loadObject(name));
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SaveLoad100Objects)->Unit(benchmark::kMillisecond);

// 100 small raw pictures saved and read back into a buffer.
void BM_SaveLoad100Pictures(benchmark::State& state) {
    BenchFolder folder;
    GameSupportDesktopFile store(nullptr, nullptr, "wanderkite", wk::FsPath(folder.path()));
    const std::vector<std::string> names = fileNames("_p.png");
    const wk::Bytes picture(std::vector<std::uint8_t>(2048, 0x5a));
    wk::Bytes loaded;
    for (auto _ : state) {
        for (const std::string& name : names) store.saveObject(picture, name);
        for (const std::string& name : names) store.loadObject(name, loaded);
        benchmark::DoNotOptimize(loaded.size());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_SaveLoad100Pictures)->Unit(benchmark::kMillisecond);

// Starting level 0 with n built pictures over the real store, to its first render. First start:
// every picture's grey texture and setting are created (and listed). Second start: they exist.
// The time per object should stay flat from 500 to 2,000; the goals for 2,000 are 2 s for the
// first start and 0.5 s for the second.
void startLevel(benchmark::State& state, bool filesPresent) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<std::string> lines = wktest::pictureLines(n);
    std::unique_ptr<wktest::TemporaryFolder> docs;
    if (filesPresent) {
        docs = std::make_unique<wktest::TemporaryFolder>();
        wktest::PictureWorld first(docs->path());
        first.storeScript(lines);
        first.start();
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!filesPresent) docs = std::make_unique<wktest::TemporaryFolder>();
        auto world = std::make_unique<wktest::PictureWorld>(docs->path());
        if (!filesPresent) world->storeScript(lines);
        state.ResumeTiming();

        world->start();
        benchmark::DoNotOptimize(world->game.currentGameLevel());

        state.PauseTiming();
        world.reset();
        if (!filesPresent) docs.reset();
        state.ResumeTiming();
    }
    state.counters["time_per_object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_StartLevelOfPicturesFirstTime(benchmark::State& state) { startLevel(state, false); }
BENCHMARK(BM_StartLevelOfPicturesFirstTime)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_StartLevelOfPicturesAgain(benchmark::State& state) { startLevel(state, true); }
BENCHMARK(BM_StartLevelOfPicturesAgain)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
