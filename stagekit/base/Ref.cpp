/*
 * Keeps each object's reference count, deletes the object when release brings the count to zero,
 * and tallies living objects across the program.
 */
#include "stagekit/base/Ref.h"

#include "stagekit/base/AutoreleasePool.h"

#include <atomic>
#include <cassert>

namespace stagekit {

namespace {

// Atomic because objects may come and go in several threads; relaxed order is enough for a tally
// that guards no other data.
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

void Ref::retain() {
    assert(_referenceCount > 0 && "retain of a destroyed object");
    ++_referenceCount;
}

void Ref::release() {
    assert(_referenceCount > 0 && "release of a destroyed object");
    // The object may be gone after this line, so no member may be touched here.
    if (--_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

} // namespace stagekit
