#include "platform/files/FsPath.h"
#include "support/file/GameSupportDesktopFile.h"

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

}  // namespace

BENCHMARK_MAIN();
