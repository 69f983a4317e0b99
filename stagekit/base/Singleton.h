#pragma once

#include "stagekit/base/Ref.h"

#include <type_traits>

namespace stagekit {

// The one instance of T, for every engine and game singleton: getInstance() constructs it with
// `new Made()` on first use; releaseInstance() gives it up (a reference-counted T is released,
// any other deleted), and the next getInstance() constructs a fresh one. Made is T or a class
// derived from it, for a T that is only an interface. Not locked: a class reached from several
// threads locks around these itself. A T with a private constructor befriends Singleton<T>.
template <typename T, typename Made = T> class Singleton {
public:
    static T& getInstance() {
        if (!s_instance)
            s_instance = new Made();
        return *s_instance;
    }
    static bool hasInstance() { return s_instance != nullptr; }
    static void releaseInstance() {
        if constexpr (std::is_base_of_v<Ref, T>) {
            if (s_instance)
                s_instance->release();
        } else {
            delete s_instance;
        }
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};

} // namespace stagekit
