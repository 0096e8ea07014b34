#pragma once

#include <cstddef>
#include <new>

namespace wk::amf {

// Small blocks for decoded values. A document holds a hundred thousand small objects and member
// lists, all freed together when it is dropped; the general allocator then spends half of a
// decode merging and splitting them. Here a block is taken from and given back to a free list
// of its size, per thread, and memory is kept for the next document instead of going back to
// the system. A block may be freed on another thread than the one that took it.
class AmfBlockPool {
public:
    static constexpr std::size_t kGrain = 16;      // block sizes are multiples of this
    static constexpr std::size_t kLargest = 256;   // larger requests go to operator new

    static void* allocate(std::size_t bytes);      // bytes <= kLargest
    static void release(void* block, std::size_t bytes) noexcept;

private:
    static constexpr std::size_t kClasses = kLargest / kGrain;
    static std::size_t classOf(std::size_t bytes) { return (bytes + (bytes == 0) + kGrain - 1) / kGrain - 1; }
    struct FreeBlock {
        FreeBlock* next;
    };
    // Each thread's free lists. Trivially destructible, so blocks freed after the thread's
    // destructors ran still land here.
    struct Cache {
        FreeBlock* lists[kClasses];
        char* next;  // the unused rest of the newest chunk
        char* end;
        bool retired;  // the thread is ending: go through the depot
    };
    // The pool lives in the program itself, never in a library loaded later: the initial-exec
    // model reaches it by one offset instead of a call per access.
    static constinit thread_local Cache cache_ [[gnu::tls_model("initial-exec")]];
    [[gnu::noinline]] static void* refill(std::size_t c);
    [[gnu::noinline]] static void releaseRetired(void* block, std::size_t c) noexcept;
    friend struct PoolRetirer;
};

#if !defined(__SANITIZE_ADDRESS__)
// Inline: a decoded document takes and gives back a block per small object.
inline void* AmfBlockPool::allocate(std::size_t bytes) {
    const std::size_t c = classOf(bytes);
    if (FreeBlock* const block = cache_.lists[c]) {
        cache_.lists[c] = block->next;
        return block;
    }
    return refill(c);
}

inline void AmfBlockPool::release(void* block, std::size_t bytes) noexcept {
    const std::size_t c = classOf(bytes);
    if (cache_.retired) [[unlikely]]
        return releaseRetired(block, c);
    FreeBlock* const b = static_cast<FreeBlock*>(block);
    b->next = cache_.lists[c];
    cache_.lists[c] = b;
}
#endif

// An allocator over AmfBlockPool for shared values and member lists.
template <typename T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= AmfBlockPool::kGrain);
        if (n > AmfBlockPool::kLargest / sizeof(T)) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(AmfBlockPool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n > AmfBlockPool::kLargest / sizeof(T))
            ::operator delete(p);
        else
            AmfBlockPool::release(p, n * sizeof(T));
    }

    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace wk::amf
