/*
 * Builds autoreleased listeners for one named event; clone() goes through create() again, so the
 * copy shares nothing but equal values with the original.
 */
#include "stagekit/events/EventListenerCustom.h"

#include <new>

namespace stagekit {

EventListenerCustom*
EventListenerCustom::create(const std::string& eventName,
                            const std::function<void(EventCustom*)>& callback) {
    // The nothrow form turns a failed allocation into a null result.
    auto* listener = new (std::nothrow) EventListenerCustom(eventName);
    if (!listener)
        return nullptr;
    listener->onEvent = callback;
    listener->autorelease();
    return listener;
}

EventListenerCustom* EventListenerCustom::clone() const {
    return create(_eventName, onEvent);
}

} // namespace stagekit
