/*
 * Recycles small heap blocks through an array of free lists, one per 16-byte size step, all
 * guarded by one mutex. A request is mapped to a list index; its newest kept block is handed out,
 * or the heap is asked when the list is empty. Returning a block puts it back on the same list
 * until that list is full, after which it goes to the heap. The lists can also be filled ahead of
 * use or emptied, and under AddressSanitizer a block stays poisoned while it is on a list.
 */
#include "stagekit/base/BlockPool.h"

#include <algorithm>
#include <array>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A kept block is poisoned, so that a use of an object after its release is still reported.
#define STAGEKIT_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define STAGEKIT_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define STAGEKIT_POISON(block, size) ((void)(block), (void)(size))
#define STAGEKIT_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace stagekit {
namespace block_pool {

namespace {

constexpr std::size_t kStep = 16;
// Also serves as the "no list" index: valid lists run from 0 to kSizes - 1.
constexpr std::size_t kSizes = kLargestBlock / kStep;

struct FreeList {
    std::array<void*, kKeptPerSize> blocks{};
    std::size_t count = 0;
};

// Constant-initialised, so objects made during static initialisation may use it.
struct Lists {
    std::mutex lock;
    std::array<FreeList, kSizes> bySize{};
};
Lists lists_;

// The list for blocks of `size` (rounded up), or kSizes when it is too large to keep.
std::size_t listOf(std::size_t size) {
    // Subtracting 1 keeps exact multiples in their own list: 16 gives 0, 17 gives 1, 1024 gives
    // 63, and 1025 gives kSizes. Zero is handled first because the unsigned subtraction would
    // wrap.
    return size == 0 ? 0 : size <= kLargestBlock ? (size - 1) / kStep : kSizes;
}

std::size_t blockSize(std::size_t list) {
    return (list + 1) * kStep;
}

std::size_t keptAtMost(std::size_t list) {
    // Blocks up to 256 bytes are limited by the count of 128; above that the byte limit is the
    // tighter one, so 1024-byte blocks stop at 32.
    return std::min(kKeptPerSize, kKeptBytesPerSize / blockSize(list));
}

void* fromList(std::size_t list) {
    std::lock_guard<std::mutex> guard(lists_.lock);
    FreeList& free = lists_.bySize[list];
    if (free.count == 0)
        return nullptr;
    // Last in, first out: the block given back most recently is reused first.
    void* block = free.blocks[--free.count];
    STAGEKIT_UNPOISON(block, blockSize(list));
    return block;
}

} // namespace

void* take(std::size_t size) {
    const std::size_t list = listOf(size);
    if (list == kSizes)
        return ::operator new(size);
    if (void* block = fromList(list))
        return block;
    // Allocates the list's full size, not `size`, since the block may later serve a larger request
    // of the same list: one taken for 20 bytes must also hold 32.
    return ::operator new(blockSize(list));
}

void* take(std::size_t size, const std::nothrow_t&) noexcept {
    const std::size_t list = listOf(size);
    if (list == kSizes)
        return ::operator new(size, std::nothrow);
    if (void* block = fromList(list))
        return block;
    return ::operator new(blockSize(list), std::nothrow);
}

void give(void* block, std::size_t size) noexcept {
    if (!block)
        return;
    const std::size_t list = listOf(size);
    if (list != kSizes) {
        std::lock_guard<std::mutex> guard(lists_.lock);
        FreeList& free = lists_.bySize[list];
        // The limit is checked under the same lock as the push, so concurrent callers cannot
        // overfill the list.
        if (free.count < keptAtMost(list)) {
            STAGEKIT_POISON(block, blockSize(list));
            free.blocks[free.count++] = block;
            return;
        }
    }
    ::operator delete(block);
}

void stock(std::size_t size, std::size_t count) {
    const std::size_t list = listOf(size);
    if (list == kSizes)
        return;
    const std::size_t wanted = std::min(count, keptAtMost(list));
    std::size_t missing = 0;
    {
        // The lock covers only the count, because `give` below takes the same non-recursive mutex.
        // If other threads fill the list meanwhile, `give` sends the surplus to the heap.
        std::lock_guard<std::mutex> guard(lists_.lock);
        const std::size_t have = lists_.bySize[list].count;
        missing = have < wanted ? wanted - have : 0;
    }
    for (std::size_t i = 0; i < missing; ++i) {
        void* block = ::operator new(blockSize(list), std::nothrow);
        if (!block)
            return;
        give(block, blockSize(list));
    }
}

void stockUp(std::size_t largest, std::size_t count) {
    // A `largest` of 100 falls in list 6, so lists 0 to 6 (16 to 112 bytes) are stocked.
    const std::size_t lists = std::min(listOf(std::min(largest, kLargestBlock)) + 1, kSizes);
    for (std::size_t list = 0; list < lists; ++list)
        stock(blockSize(list), count);
}

std::size_t kept() {
    std::lock_guard<std::mutex> guard(lists_.lock);
    std::size_t total = 0;
    for (const FreeList& free : lists_.bySize)
        total += free.count;
    return total;
}

void drain() {
    std::lock_guard<std::mutex> guard(lists_.lock);
    for (std::size_t list = 0; list < kSizes; ++list) {
        FreeList& free = lists_.bySize[list];
        while (free.count > 0) {
            void* block = free.blocks[--free.count];
            // Unpoisoned before it leaves the list, as in `fromList`, because the heap may touch
            // the memory.
            STAGEKIT_UNPOISON(block, blockSize(list));
            ::operator delete(block);
        }
    }
}

} // namespace block_pool
} // namespace stagekit
