#pragma once

#include <new>

namespace stagekit {

// The second step of the creation every engine and game object uses: `init(object)` on a newly
// constructed object, which is then autoreleased; null (and nothing leaked) when the
// construction or `init` fails.
template <typename T, typename Init> T* autoreleaseIfInitialised(T* object, Init&& init) {
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace stagekit

// The two-step creation with the plain `init()`: construct, `init`, autorelease.
#define STAGEKIT_CREATE_FUNC(Type)                                                                 \
    static Type* create() {                                                                        \
        return ::stagekit::autoreleaseIfInitialised(new (std::nothrow) Type(),                     \
                                                    [](Type* object) { return object->init(); });  \
    }
