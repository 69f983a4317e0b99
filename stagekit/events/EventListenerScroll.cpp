/*
 * Makes scroll listeners that are handed to autorelease, or null when allocation fails; the
 * swallowing kind is a plain listener whose callback returns true for each scroll.
 */
#include "stagekit/events/EventListenerScroll.h"

#include <new>

namespace stagekit {

EventListenerScroll* EventListenerScroll::create() {
    auto* listener = new (std::nothrow) EventListenerScroll();
    if (listener)
        listener->autorelease();
    return listener;
}

EventListenerScroll* EventListenerScroll::createSwallowing() {
    auto* listener = create();
    if (listener)
        listener->onScroll = [](EventScroll*) { return true; };
    return listener;
}

// Only the callback carries over; the copy starts enabled and unregistered.
EventListenerScroll* EventListenerScroll::clone() const {
    auto* copy = create();
    if (copy)
        copy->onScroll = onScroll;
    return copy;
}

} // namespace stagekit
