#pragma once

#include <cstddef>
#include <new>

namespace stagekit {

// Intrusive reference counting. A new object starts with one reference owned by
// its creator; `autorelease` hands that reference to the pool drained after the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount; }

    // Objects made and not yet destroyed, of every class, in every thread: what a soak watches.
    static std::size_t getLiveCount();

    // Every object's memory comes from the engine's free lists (stagekit/base/BlockPool.h): a
    // node or action made after one was destroyed takes its block, and is constructed anew in
    // it, so it starts exactly as `create` makes it.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* object, std::size_t size) noexcept;
    // When a constructor throws after the nothrow form: the size is not known there, and every
    // block may go back to the heap.
    static void operator delete(void* object, const std::nothrow_t&) noexcept;

protected:
    Ref();

private:
    unsigned _referenceCount = 1;
};

template <typename T> inline void safeRetain(T* p) {
    if (p)
        p->retain();
}
template <typename T> inline void safeRelease(T*& p) {
    if (p) {
        p->release();
        p = nullptr;
    }
}

// Replaces a retained pointer member: retains the new value before releasing the old one.
template <typename T> inline void assignRetained(T*& member, T* value) {
    if (member == value)
        return;
    if (value)
        value->retain();
    if (member)
        member->release();
    member = value;
}

} // namespace stagekit
