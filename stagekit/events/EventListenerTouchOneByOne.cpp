/*
 * Creates and clones single-touch listeners and keeps the list of touches each has claimed. The
 * dispatcher, a friend class, is what can change that list from outside; others can only query it.
 */
#include "stagekit/events/EventListenerTouchOneByOne.h"

#include <algorithm>
#include <new>

namespace stagekit {

EventListenerTouchOneByOne::EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {
    _claimedTouches.reserve(4);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
    if (listener)
        listener->autorelease();
    return listener;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* copy = create();
    if (!copy)
        return nullptr;
    // Claims are left out, so the copy starts with no touches of its own.
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->_swallowTouches = _swallowTouches;
    return copy;
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    // Touches are matched by address, not by id.
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) !=
           _claimedTouches.end();
}

void EventListenerTouchOneByOne::claim(Touch* touch) {
    // Keeps entries unique, which unclaim() relies on because it erases only the first match.
    if (!hasClaimed(touch))
        _claimedTouches.push_back(touch);
}

void EventListenerTouchOneByOne::unclaim(const Touch* touch) {
    auto it = std::find(_claimedTouches.begin(), _claimedTouches.end(), touch);
    if (it != _claimedTouches.end())
        _claimedTouches.erase(it);
}

} // namespace stagekit
