#pragma once

#include "stagekit/base/Singleton.h"

// Holds the one instance of each game singleton (the string table, every manager and bridge
// delegate). getInstance() creates it on first use; releaseInstance() destroys it, and the next
// getInstance() creates a fresh one. The engine's singletons use the same holder.
template <typename T, typename Made = T> using CSingleton = stagekit::Singleton<T, Made>;

// A game singleton's getInstance() and destroyInstance(), both over CSingleton<T>: the class
// derives from this and befriends CSingleton<T> when its constructor is not public.
template <typename T> class CSingletonAccess {
public:
    static T* getInstance() { return &CSingleton<T>::getInstance(); }
    static void destroyInstance() { CSingleton<T>::releaseInstance(); }

protected:
    CSingletonAccess() = default;
    ~CSingletonAccess() = default;
};
