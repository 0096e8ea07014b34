/*
 * Compares a store's story export and import with the zip and unzip commands, and times the
 * merging of one story into another. Each benchmark builds its own fixture: a temporary folder, a
 * store inside it and two generated stories of the same shape but different seeds. Export and
 * import report their own side as manual time and add up the command's side separately, which
 * gives the ratio counters.
 */
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/files/FsPath.h"
#include "platform/files/TemporaryFolder.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "support/file/GameSupportDesktopFile.h"
#include "support/file/ScopedStoryPath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using wk::amf::Value;

// Taken from the steady clock, which does not jump when the system time is set. SetIterationTime
// expects seconds too.
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Makes one script line per object, with names counted from the second argument. With 7 objects a
// level, level 2 starts at 14 and names ob14 to ob20, so no name is shared between levels.
Value buildScript(int objects, int first) {
    std::vector<Value> lines;
    for (int i = 0; i < objects; ++i) {
        const std::string name = "ob" + std::to_string(first + i);
        lines.emplace_back("Box;" + name + ";Crate " + std::to_string(i) + ";" + name + "_p.png;1;2;3;0;0;0;1;1;1;;;;");
    }
    return Value::object("GameBuildScript", {{"buildScript_v", Value::objectVector("String", std::move(lines))}});
}

// A story of 100 files, about 4 MB: 7 build scripts, 43 settings and 50 noisy PNG pictures.
void makeStory(GameSupportDesktopFile& store, const std::string& story, unsigned seed) {
    // The saves below give only a file name; the story they belong to comes from this scope
    // object, so it has to live until the last of them.
    ScopedStoryPath s(store, story);
    // A fixed seed per story gives the same values and pixels in every run.
    std::mt19937 random(seed);
    store.saveObject(Value(6), "unlocklevel.dat");
    store.saveObject(Value(50), "objectglobalid.dat");
    for (int level = 0; level < 7; ++level)
        store.saveObject(buildScript(7, level * 7), "levelscript_" + std::to_string(level) + "_b.dat");
    // These 41 and the two single numbers above are the 43 settings; with 7 scripts and 50
    // pictures that makes 100 files.
    for (int i = 0; i < 41; ++i) {
        std::vector<Value> values;
        for (int k = 0; k < 64; ++k) values.emplace_back(static_cast<double>(random()) / 7.0);
        store.saveObject(Value::dynamicObject({{"name", "setting " + std::to_string(i)},
                                                {"values", Value::array(std::move(values))}}),
                         "ob" + std::to_string(i) + "_s.dat");
    }
    for (int i = 0; i < 50; ++i) {
        wk::Image picture(150, 130, true, 0);
        std::uint32_t* p = picture.mutablePixels();
        // Random pixels hardly compress, so a picture stays near its raw 150 * 130 * 4 = 78,000
        // bytes, and 50 of them give about 3.9 MB.
        for (int k = 0; k < 150 * 130; ++k) p[k] = random();
        store.saveObject(wk::Bytes(wk::ImageCodec::encodePng(picture)), "ob" + std::to_string(i) + "_p.png");
    }
    store.registerStory(story, "", std::string("2026-01-01 00:00:00"));
}

struct Fixture {
    // Declared before the store, whose initialiser needs the path, and so destroyed after it.
    wktest::TemporaryFolder docs;
    GameSupportDesktopFile store{nullptr, nullptr, "wanderkite", wk::FsPath(docs.path())};
    std::string storyFolder(const std::string& story) const { return store.gameFolder().resolve(story).native(); }

    Fixture() {
        // Registered before the stories are made, since makeStory saves objects of this class.
        wk::amf::AmfAliasRegistry::global().registerClassAlias("GameBuildScript");
        store.setMessageSink([](const std::string&, int) {});
        makeStory(store, "tale", 1);
        makeStory(store, "other", 2);
    }
};

int shell(const std::string& command) { return std::system(command.c_str()); }

// Our export (archive built from the store, written atomically) against `zip -q` on the same
// folder; the ratio is ours over zip's.
void BM_ExportBesideZip(benchmark::State& state) {
    Fixture f;
    const std::string ours = f.docs.path() + "/ours.zip";
    const std::string theirs = f.docs.path() + "/theirs.zip";
    double oursTotal = 0;
    double zipTotal = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        wk::FsPath(ours).writeBytes(f.store.buildStoryArchive("tale"));
        // Read before zip starts, so the reported time covers only building and writing our
        // archive.
        const double o = seconds(t);
        // zip updates an archive that already exists, so without this the later rounds would time
        // an update and not a fresh archive.
        std::filesystem::remove(theirs);
        t = Clock::now();
        if (shell("zip -q -j '" + theirs + "' '" + f.storyFolder("tale") + "'/*") != 0) state.SkipWithError("zip failed");
        zipTotal += seconds(t);
        oursTotal += o;
        state.SetIterationTime(o);
    }
    state.counters["zip_ms"] = 1000 * zipTotal / static_cast<double>(state.iterations());
    // Below 1 means ours was faster: 30 ms against zip's 40 ms gives 0.75.
    state.counters["ratio_to_zip"] = oursTotal / zipTotal;
    state.counters["archive_MB"] = static_cast<double>(std::filesystem::file_size(ours)) / 1e6;
}
BENCHMARK(BM_ExportBesideZip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Our import (read, checked, every file written through the store and flushed, the story
// registered) against `unzip -q` of the same archive into a folder.
void BM_ImportBesideUnzip(benchmark::State& state) {
    Fixture f;
    const std::string archive = f.docs.path() + "/tale.zip";
    // Built once before the loop, so no export time enters the import figures.
    wk::FsPath(archive).writeBytes(f.store.buildStoryArchive("tale"));
    const std::string out = f.docs.path() + "/unzipped";
    double oursTotal = 0;
    double unzipTotal = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        // Reading the file is timed as well, because unzip also has to read it from disk.
        const std::vector<std::uint8_t> bytes = wk::FsPath(archive).readBytes();
        if (!f.store.importStoryArchive(bytes, "copy")) state.SkipWithError("import failed");
        const double o = seconds(t);
        t = Clock::now();
        if (shell("unzip -q -o '" + archive + "' -d '" + out + "'") != 0) state.SkipWithError("unzip failed");
        unzipTotal += seconds(t);
        oursTotal += o;
        state.SetIterationTime(o);
        state.PauseTiming();
        // Both results are removed so that the next round again imports under an unused name and
        // unzips into a new folder.
        f.store.deleteStory("copy");
        std::filesystem::remove_all(out);
        state.ResumeTiming();
    }
    state.counters["unzip_ms"] = 1000 * unzipTotal / static_cast<double>(state.iterations());
    state.counters["ratio_to_unzip"] = oursTotal / unzipTotal;
}
BENCHMARK(BM_ImportBesideUnzip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One story of 100 files merged into another; the target is put back between rounds.
void BM_MergeTwoStories(benchmark::State& state) {
    Fixture f;
    const std::string pristine = f.docs.path() + "/pristine";
    // Taken before the first merge. Without options, copy takes the folder's own files and does
    // not descend into subfolders.
    std::filesystem::copy(f.storyFolder("tale"), pristine);
    for (auto _ : state) {
        // mergeStory is given only the source; the target is the story made current here.
        f.store.setCurrentStoryPath("tale");
        if (!f.store.mergeStory("other")) state.SkipWithError("merge failed");
        state.PauseTiming();
        // The whole folder goes first: copy fails on files that already exist, and files added by
        // the merge would otherwise stay behind.
        std::filesystem::remove_all(f.storyFolder("tale"));
        std::filesystem::copy(pristine, f.storyFolder("tale"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergeTwoStories)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
