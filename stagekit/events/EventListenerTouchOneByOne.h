#pragma once

#include "stagekit/base/BlockPool.h"
#include "stagekit/events/EventListener.h"

#include <functional>
#include <vector>

namespace stagekit {

class Event;
class Touch;

// Receives touches one at a time. A touch belongs to the listener once `onTouchBegan`
// returns true; only then do its moved, ended and cancelled phases arrive here. A swallowing
// listener keeps its touches from the listeners behind it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }
    // Copies the callbacks and the swallowing flag.
    EventListenerTouchOneByOne* clone() const override;

    bool hasClaimed(const Touch* touch) const;

protected:
    EventListenerTouchOneByOne();

private:
    friend class EventDispatcher;
    void claim(Touch* touch);
    void unclaim(const Touch* touch);

    bool _swallowTouches = false;
    std::vector<Touch*, PoolAllocator<Touch*>> _claimedTouches;
};

} // namespace stagekit
