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
};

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
