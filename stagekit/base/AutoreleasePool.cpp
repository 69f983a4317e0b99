/*
 * Collects objects whose release is put off, and releases each entry once when clear is called.
 */
#include "stagekit/base/AutoreleasePool.h"

#include "stagekit/base/Ref.h"

#include <algorithm>

namespace stagekit {

AutoreleasePool* AutoreleasePool::getInstance() {
    return &Singleton<AutoreleasePool>::getInstance();
}

AutoreleasePool::AutoreleasePool() {
    _objects.reserve(256);
    _draining.reserve(256);
}

void AutoreleasePool::addObject(Ref* object) {
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    // Swap first so that destructors which autorelease land in a fresh list.
    _draining.swap(_objects);
    for (Ref* object : _draining)
        object->release();
    _draining.clear();
}

// Sees only objects waiting for the next clear; those being released by a running clear have
// already moved to the other list.
bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

} // namespace stagekit
