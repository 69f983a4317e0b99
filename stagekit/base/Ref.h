#pragma once

#include <cstddef>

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
