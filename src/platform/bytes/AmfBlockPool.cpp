#include "platform/bytes/AmfBlockPool.h"

#include <mutex>

namespace wk::amf {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer checks each block only when each comes from the general allocator.
void* AmfBlockPool::allocate(std::size_t bytes) { return ::operator new(bytes); }
void AmfBlockPool::release(void* block, std::size_t) noexcept { ::operator delete(block); }
#else

namespace {

constexpr std::size_t kClasses = AmfBlockPool::kLargest / AmfBlockPool::kGrain;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

std::size_t classOf(std::size_t bytes) { return (bytes + (bytes == 0) + AmfBlockPool::kGrain - 1) / AmfBlockPool::kGrain - 1; }

// Blocks left by threads that ended, for any thread to take. Chunks are never handed back:
// a block may outlive the thread that carved it.
struct Depot {
    std::mutex mutex;
    FreeBlock* lists[kClasses] = {};
};

Depot& depot() {
    static Depot* const d = new Depot;  // never destroyed: values in static storage free late
    return *d;
}

// Trivially destructible, so blocks freed after the thread's destructors ran still land here.
struct Cache {
    FreeBlock* lists[kClasses];
    char* next;  // the unused rest of the newest chunk
    char* end;
    bool retired;  // the thread is ending: go through the depot
};
// The pool lives in the program itself, never in a library loaded later: the initial-exec model
// reaches it by one offset instead of a call per access.
constinit thread_local Cache cache [[gnu::tls_model("initial-exec")]] = {};

void pushAll(FreeBlock*& into, FreeBlock* list) {
    while (list) {
        FreeBlock* const next = list->next;
        list->next = into;
        into = list;
        list = next;
    }
}

// Hands the thread's free blocks to the depot when the thread ends.
struct Retirer {
    ~Retirer() {
        std::lock_guard lock(depot().mutex);
        for (std::size_t c = 0; c < kClasses; ++c) {
            pushAll(depot().lists[c], cache.lists[c]);
            cache.lists[c] = nullptr;
        }
        cache.retired = true;
    }
};

[[gnu::noinline]] void* refill(std::size_t c) {
    static thread_local Retirer retirer;
    (void)retirer;
    const std::size_t size = (c + 1) * AmfBlockPool::kGrain;
    if (static_cast<std::size_t>(cache.end - cache.next) < size) {
        // Blocks left by ended threads first, then a new chunk.
        {
            std::lock_guard lock(depot().mutex);
            if (FreeBlock* const block = depot().lists[c]) {
                depot().lists[c] = block->next;
                if (!cache.retired) {  // the rest of the list moves to this thread
                    cache.lists[c] = depot().lists[c];
                    depot().lists[c] = nullptr;
                }
                return block;
            }
        }
        cache.next = static_cast<char*>(::operator new(kChunkBytes, std::align_val_t{AmfBlockPool::kGrain}));
        cache.end = cache.next + kChunkBytes;
    }
    void* const block = cache.next;
    cache.next += size;
    return block;
}

}  // namespace

void* AmfBlockPool::allocate(std::size_t bytes) {
    const std::size_t c = classOf(bytes);
    if (FreeBlock* const block = cache.lists[c]) {
        cache.lists[c] = block->next;
        return block;
    }
    return refill(c);
}

void AmfBlockPool::release(void* block, std::size_t bytes) noexcept {
    const std::size_t c = classOf(bytes);
    FreeBlock* const b = static_cast<FreeBlock*>(block);
    if (cache.retired) [[unlikely]] {
        std::lock_guard lock(depot().mutex);
        b->next = depot().lists[c];
        depot().lists[c] = b;
        return;
    }
    b->next = cache.lists[c];
    cache.lists[c] = b;
}

#endif

}  // namespace wk::amf
