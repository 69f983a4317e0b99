#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace stagekit {

// Free lists of small heap blocks, one per size rounded up to 16 bytes, so that the objects a
// frame makes and drops (nodes, sprites, actions, listeners) and the small arrays inside them
// take back a block an earlier one gave up instead of asking the heap. Every block is one
// allocation of the global operator new, so any block may also go straight back to the heap.
// Each list keeps a bounded number of blocks; larger blocks and the rest go to the heap as
// usual. Safe from any thread.
namespace block_pool {

constexpr std::size_t kLargestBlock = 1024;
// A list keeps at most this many blocks, and no more than kKeptBytesPerSize of them.
constexpr std::size_t kKeptPerSize = 128;
constexpr std::size_t kKeptBytesPerSize = 32 * 1024;

// A block of at least `size` bytes; throws std::bad_alloc like operator new.
void* take(std::size_t size);
// Null when the heap has no block to give.
void* take(std::size_t size, const std::nothrow_t&) noexcept;
// `size` is the one the block was taken with.
void give(void* block, std::size_t size) noexcept;
// Tops every list of blocks up to `largest` bytes up to `count` blocks, so that the first
// actions and records a scene makes need no heap either.
void stockUp(std::size_t largest, std::size_t count);
// Tops the one list of blocks of `size` up to `count` blocks (as many as it keeps at most): for
// the objects of a kind that a scene has many of at once.
void stock(std::size_t size, std::size_t count);
// Blocks kept for reuse now, of every size: what a test watches.
std::size_t kept();
// Hands every kept block back to the heap.
void drain();

} // namespace block_pool

// The allocator of the engine's small arrays (children, running actions, claimed touches).
template <typename T> struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U> PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(block_pool::take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { block_pool::give(p, n * sizeof(T)); }
    template <typename U> bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const PoolAllocator<U>&) const noexcept { return false; }
};

} // namespace stagekit

// Gives a class (an engine's bookkeeping record) its memory from the free lists.
#define STAGEKIT_POOLED_ALLOCATION                                                                 \
    static void* operator new(std::size_t size) {                                                  \
        return ::stagekit::block_pool::take(size);                                                 \
    }                                                                                              \
    static void operator delete(void* block, std::size_t size) noexcept {                          \
        ::stagekit::block_pool::give(block, size);                                                 \
    }
