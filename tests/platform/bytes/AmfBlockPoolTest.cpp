#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/bytes/Amf3.h"
#include "platform/bytes/AmfAliasRegistry.h"
#include "platform/bytes/AmfBlockPool.h"
#include "platform/bytes/AmfTestHelpers.h"

namespace wk::amf {
namespace {

struct Block {
    void* p;
    std::size_t size;
    unsigned char mark;
};

void fill(const Block& b) { std::memset(b.p, b.mark, b.size); }

bool intact(const Block& b) {
    const auto* bytes = static_cast<const unsigned char*>(b.p);
    for (std::size_t i = 0; i < b.size; ++i)
        if (bytes[i] != b.mark) return false;
    return true;
}

std::vector<Block> take(std::size_t count, unsigned char mark) {
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = 1 + (i * 37) % AmfBlockPool::kLargest;  // every size class
        blocks.push_back({AmfBlockPool::allocate(size), size, mark});
        fill(blocks.back());
    }
    return blocks;
}

// Blocks taken on one thread and freed on others, before and after their threads end, are
// handed out again without two live blocks sharing a byte.
TEST(AmfBlockPool, BlocksCrossThreadsWithoutOverlapping) {
    std::vector<Block> fromWorker;
    std::thread([&] { fromWorker = take(5000, 0xA1); }).join();  // the worker has ended
    std::vector<Block> mine = take(5000, 0xB2);
    for (const Block& b : fromWorker) EXPECT_TRUE(intact(b));

    // Half of the worker's blocks freed here, half on a second thread that then takes more.
    for (std::size_t i = 0; i < fromWorker.size() / 2; ++i) AmfBlockPool::release(fromWorker[i].p, fromWorker[i].size);
    std::vector<Block> fromSecond;
    std::thread([&] {
        for (std::size_t i = fromWorker.size() / 2; i < fromWorker.size(); ++i)
            AmfBlockPool::release(fromWorker[i].p, fromWorker[i].size);
        fromSecond = take(8000, 0xC3);
    }).join();
    std::vector<Block> again = take(8000, 0xD4);

    std::set<const char*> starts;
    std::vector<std::pair<const char*, const char*>> spans;
    for (const auto* list : {&mine, &fromSecond, &again})
        for (const Block& b : *list) {
            EXPECT_TRUE(intact(b));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.p) % AmfBlockPool::kGrain, 0u);
            spans.emplace_back(static_cast<const char*>(b.p), static_cast<const char*>(b.p) + b.size);
        }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first);

    for (const auto* list : {&mine, &fromSecond, &again})
        for (const Block& b : *list) AmfBlockPool::release(b.p, b.size);
}

// A document decoded on a worker thread stays whole on the thread that keeps it, and its
// values can be dropped there.
TEST(AmfBlockPool, DocumentDecodedOnAnotherThreadStaysWhole) {
    AmfAliasRegistry aliases;
    for (const char* alias : {"GameInputScript", "GISSaySubElement", "GISOptSubElement"})
        aliases.registerClassAlias(alias);
    const Value original = test::sampleInputScript(3, 40, 20);
    std::vector<std::uint8_t> bytes;
    Amf3Writer(bytes).write(original);

    Value decoded;
    std::thread([&] { decoded = Amf3Reader(bytes.data(), bytes.size(), aliases).read(); }).join();
    EXPECT_TRUE(test::sameGraph(original, decoded));
    std::vector<std::uint8_t> again;
    Amf3Writer(again).write(decoded);
    EXPECT_EQ(again, bytes);
    decoded = Value();
    std::thread([&] { decoded = Amf3Reader(bytes.data(), bytes.size(), aliases).read(); }).join();
    EXPECT_TRUE(test::sameGraph(original, decoded));
}

}  // namespace
}  // namespace wk::amf
