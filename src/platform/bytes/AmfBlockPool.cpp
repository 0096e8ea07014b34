#include "platform/bytes/AmfBlockPool.h"

#include <mutex>

namespace wk::amf {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer checks each block only when each comes from the general allocator.
void* AmfBlockPool::allocate(std::size_t bytes) { return ::operator new(bytes); }
void AmfBlockPool::release(void* block, std::size_t) noexcept { ::operator delete(block); }
#else

constinit thread_local AmfBlockPool::Cache AmfBlockPool::cache_ = {};

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

}  // namespace

// Blocks left by threads that ended, for any thread to take. Chunks are never handed back:
// a block may outlive the thread that carved it.
struct PoolRetirer {
    using FreeBlock = AmfBlockPool::FreeBlock;
    struct Depot {
        std::mutex mutex;
        FreeBlock* lists[AmfBlockPool::kClasses] = {};
    };

    static Depot& depot() {
        static Depot* const d = new Depot;  // never destroyed: values in static storage free late
        return *d;
    }

    static void pushAll(FreeBlock*& into, FreeBlock* list) {
        while (list) {
            FreeBlock* const next = list->next;
            list->next = into;
            into = list;
            list = next;
        }
    }

    // Hands the thread's free blocks to the depot when the thread ends.
    ~PoolRetirer() {
        AmfBlockPool::Cache& cache = AmfBlockPool::cache_;
        std::lock_guard lock(depot().mutex);
        for (std::size_t c = 0; c < AmfBlockPool::kClasses; ++c) {
            pushAll(depot().lists[c], cache.lists[c]);
            cache.lists[c] = nullptr;
        }
        cache.retired = true;
    }
};

void* AmfBlockPool::refill(std::size_t c) {
    static thread_local PoolRetirer retirer;
    (void)retirer;
    Cache& cache = cache_;
    const std::size_t size = (c + 1) * kGrain;
    if (static_cast<std::size_t>(cache.end - cache.next) < size) {
        // Blocks left by ended threads first, then a new chunk.
        {
            PoolRetirer::Depot& depot = PoolRetirer::depot();
            std::lock_guard lock(depot.mutex);
            if (FreeBlock* const block = depot.lists[c]) {
                depot.lists[c] = block->next;
                if (!cache.retired) {  // the rest of the list moves to this thread
                    cache.lists[c] = depot.lists[c];
                    depot.lists[c] = nullptr;
                }
                return block;
            }
        }
        cache.next = static_cast<char*>(::operator new(kChunkBytes, std::align_val_t{kGrain}));
        cache.end = cache.next + kChunkBytes;
    }
    void* const block = cache.next;
    cache.next += size;
    return block;
}

void AmfBlockPool::releaseRetired(void* block, std::size_t c) noexcept {
    PoolRetirer::Depot& depot = PoolRetirer::depot();
    FreeBlock* const b = static_cast<FreeBlock*>(block);
    std::lock_guard lock(depot.mutex);
    b->next = depot.lists[c];
    depot.lists[c] = b;
}

#endif

}  // namespace wk::amf
