/*
 * Times writing and reading of one large value in AMF3. Both benchmarks take the value from the
 * same function-local static, so it is built once, on first use, and both report their throughput
 * from the size of the encoded bytes.
 */
#include <benchmark/benchmark.h>

#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/AmfTestHelpers.h"
#include "platform/bytes/Bytes.h"

namespace {

// About 1 MB: 25 players, each with 1300 say events and eight keys of 380 hold intervals.
const wk::amf::Value& document() {
    static const wk::amf::Value doc = [] {
        // The aliases go into the global registry before the sample is built, so they are in place
        // whichever benchmark runs first.
        auto& aliases = wk::amf::AmfAliasRegistry::global();
        for (const char* alias : {"GameInputScript", "GISSaySubElement", "GISOptSubElement"})
            aliases.registerClassAlias(alias);
        return wk::amf::test::sampleInputScript(25, 1300, 380);
    }();
    return doc;
}

void BM_Amf3Encode(benchmark::State& state) {
    const wk::amf::Value& doc = document();
    std::size_t size = 0;
    for (auto _ : state) {
        // A new buffer each round, so its growth from empty is part of the time.
        wk::Bytes bytes;
        bytes.writeAmf(doc);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["document_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_Amf3Encode)->Unit(benchmark::kMillisecond);

void BM_Amf3Decode(benchmark::State& state) {
    wk::Bytes bytes;
    bytes.writeAmf(document());
    for (auto _ : state) {
        // Reading moves the position on, so each round rewinds the one encoded buffer.
        bytes.setPosition(0);
        wk::amf::Value v = bytes.readAmf();
        benchmark::DoNotOptimize(v.identity());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["document_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Amf3Decode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
