#pragma once

// Holds one lazily created instance of T. getInstance() creates it on first use;
// releaseInstance() destroys it, and the next getInstance() creates a fresh one.
template <typename T> class CSingleton {
public:
    static T& getInstance() {
        if (!s_instance)
            s_instance = new T();
        return *s_instance;
    }
    static bool hasInstance() { return s_instance != nullptr; }
    static void releaseInstance() {
        delete s_instance;
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};
