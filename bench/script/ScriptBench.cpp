/*
 * Times the input script in two forms: as an AMF3 file being saved and loaded, and as recordings
 * inside a manager that are replayed or overwritten tick by tick. The file benchmarks share
 * bigScript and fileOf. The tick benchmarks share record, which fills a ClockedManager whose level
 * time is a plain field, so a run of 400 s passes as fast as the calls allow.
 */
#include "platform/bytes/Amf3.h"
#include "script/GameInputScript.h"
#include "script/GameScriptManager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// 10,000 say events and 10,000 hold intervals spread over the eight tracks.
GameInputScript bigScript() {
    GameInputScript script;
    // One event every 40 ms, so the last starts at 399960.
    for (int i = 0; i < 10000; ++i)
        script.say_v.push_back({i * 40, "[walk]step " + std::to_string(i)});
    for (int i = 0; i < 10000; ++i) {
        auto& track = script.opt_v[static_cast<std::size_t>(i % GameInputScript::KEY_COUNT)];
        // Each track gets 200 ms held and 200 ms free, in rising order. With eight tracks, i = 9
        // goes to track 1 as 400 to 600.
        const int start = (i / GameInputScript::KEY_COUNT) * 400;
        track.push_back({start, start + 200});
    }
    return script;
}

// Wraps the script as the single entry of a dictionary. BM_LoadInputScript relies on this when it
// takes entries[0].
wk::amf::Value fileOf(const GameInputScript& script) {
    return wk::amf::Value::dictionary({{wk::amf::Value("Ada"), script.toAmf()}});
}

void BM_SaveInputScript(benchmark::State& state) {
    // The aliases are registered before anything is written, here and in the load benchmark.
    GameScriptManager::registerClassAliases();
    const GameInputScript script = bigScript();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity, so later iterations do not pay for growing it
        // again.
        bytes.clear();
        // fileOf runs inside the loop, so the time covers turning the script into AMF values as
        // well as writing the bytes.
        wk::amf::Amf3Writer(bytes).write(fileOf(script));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveInputScript)->Unit(benchmark::kMillisecond);

void BM_LoadInputScript(benchmark::State& state) {
    GameScriptManager::registerClassAliases();
    std::vector<std::uint8_t> bytes;
    wk::amf::Amf3Writer(bytes).write(fileOf(bigScript()));
    for (auto _ : state) {
        const wk::amf::Value value = wk::amf::Amf3Reader(bytes.data(), bytes.size()).read();
        GameInputScript script = GameInputScript::fromAmf(value.asDictionary()->entries[0].second);
        benchmark::DoNotOptimize(script.say_v.data());
    }
}
BENCHMARK(BM_LoadInputScript)->Unit(benchmark::kMillisecond);

// Replaces the level clock with a field that the benchmarks set, so they can step time forward or
// back at will.
class ClockedManager : public GameScriptManager {
public:
    ClockedManager() : GameScriptManager(nullptr) {}
    int now = 0;

protected:
    int currentLevelTime() const override { return now; }
};

constexpr int kPlayers = 25;
constexpr int kSpanMs = 400000;

// 25 players, each recorded over 400 s: words every 400 ms, W and D held in turns.
void record(ClockedManager& m, std::vector<std::string>& names) {
    // Appends, so the caller passes an empty list.
    for (int p = 0; p < kPlayers; ++p) names.push_back("player" + std::to_string(p));
    std::array<int, GameInputScript::KEY_COUNT> held{};
    // 400000 / 40 makes 10,000 ticks for each player.
    for (m.now = 0; m.now < kSpanMs; m.now += 40) {
        for (int p = 0; p < kPlayers; ++p) {
            held.fill(-1);
            // The phase changes every 400 ms and is shifted by the player's number. At 400 ms
            // player 0 is in phase 1 and holds W, while player 2 is in phase 3 and holds D. In
            // phases 0 and 2 both stay at -1.
            const int phase = (m.now / 400 + p) % 4;
            if (phase == 1) held[GameInputScript::KeyIndex_W] = 1;
            if (phase == 3) held[GameInputScript::KeyIndex_D] = 1;
            m.updateInputScriptForOptForNow(names[p], held);
            if (m.now % 400 == 0) {
                const std::string words = "[run]";
                m.updateInputScriptForSayForNow(names[p], &words);
            }
        }
    }
}

void BM_ReplayTick25Players(benchmark::State& state) {
    ClockedManager m;
    std::vector<std::string> names;
    record(m, names);
    m.now = 0;
    m.getInputScriptSayForNow(names[0]);  // the clock went back: every cursor rescans once
    int held = 0;
    for (auto _ : state) {
        m.now += 40;
        if (m.now >= kSpanMs) {
            // Going back to the start is kept off the clock, with one say query per player to take
            // the rescan.
            state.PauseTiming();
            m.now = 0;
            for (const std::string& n : names) m.getInputScriptSayForNow(n);
            state.ResumeTiming();
        }
        for (const std::string& n : names) {
            benchmark::DoNotOptimize(m.getInputScriptSayForNow(n));
            // Summing the answers gives the calls a used result, so the compiler cannot drop them.
            for (int k = 0; k < GameInputScript::KEY_COUNT; ++k) held += m.bInputScriptOptDownForNow(n, k);
        }
    }
    benchmark::DoNotOptimize(held);
    // One item is a tick of all 25 players, not one player's query.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplayTick25Players);

void BM_RecordTick25Players(benchmark::State& state) {
    ClockedManager m;
    std::vector<std::string> names;
    record(m, names);
    std::array<int, GameInputScript::KEY_COUNT> keys{};
    keys.fill(-1);
    m.now = 0;
    for (auto _ : state) {
        m.now += 40;
        if (m.now >= kSpanMs) {
            state.PauseTiming();
            // The first iteration also runs at 40, so each pass covers the same times.
            m.now = 40;
            state.ResumeTiming();
        }
        // The controlled player overwrites its recording; the others replay.
        m.updateInputScriptForOptForNow(names[0], keys);
        m.updateInputScriptForSayForNow(names[0], nullptr);
        for (const std::string& n : names) benchmark::DoNotOptimize(m.bInputScriptOptDownForNow(n, 0));
    }
}
BENCHMARK(BM_RecordTick25Players);

}  // namespace

BENCHMARK_MAIN();
