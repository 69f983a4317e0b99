#pragma once

#include <new>

// The two-step creation every engine and game object uses: construct, `init`, autorelease;
// null (and nothing leaked) when `init` fails.
#define STAGEKIT_CREATE_FUNC(Type)                                                                 \
    static Type* create() {                                                                        \
        Type* object = new (std::nothrow) Type();                                                  \
        if (object && object->init()) {                                                            \
            object->autorelease();                                                                 \
            return object;                                                                         \
        }                                                                                          \
        delete object;                                                                             \
        return nullptr;                                                                            \
    }
