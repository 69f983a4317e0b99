#pragma once

#include "stagekit/base/Singleton.h"

#include <cstddef>
#include <vector>

namespace stagekit {

class Ref;

// Holds one reference per autoreleased object until `clear`, which the director
// calls at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every held reference; objects autoreleased while clearing wait for the next clear.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    friend class Singleton<AutoreleasePool>;
    AutoreleasePool();
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;
};

} // namespace stagekit
