/*
 * Keeps the reference count of single objects and a tally of live ones across the process, and
 * destroys an object when its last reference goes. Memory is taken from and given back to the
 * block pool, except on the unsized nothrow delete.
 */
#include "stagekit/base/Ref.h"

#include "stagekit/base/AutoreleasePool.h"
#include "stagekit/base/BlockPool.h"

#include <atomic>
#include <cassert>

namespace stagekit {

namespace {

// Relaxed order is enough: the count must lose no update, but no other data is published through
// it.
std::atomic<std::size_t> liveCount{0};

} // namespace

Ref::Ref() {
    liveCount.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    liveCount.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t Ref::getLiveCount() {
    return liveCount.load(std::memory_order_relaxed);
}

void* Ref::operator new(std::size_t size) {
    return block_pool::take(size);
}

void* Ref::operator new(std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return block_pool::take(size, nothrow);
}

void Ref::operator delete(void* object, std::size_t size) noexcept {
    block_pool::give(object, size);
}

void Ref::operator delete(void* object, const std::nothrow_t&) noexcept {
    ::operator delete(object);
}

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a destroyed object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release of a destroyed object");
    // A new object counts 1, so one unmatched release destroys it.
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

} // namespace stagekit
