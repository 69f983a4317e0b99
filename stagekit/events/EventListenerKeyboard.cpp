/*
 * Creates keyboard listeners with empty callbacks, and clones them by filling a fresh one.
 */
#include "stagekit/events/EventListenerKeyboard.h"

#include <new>

namespace stagekit {

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new (std::nothrow) EventListenerKeyboard();
    if (listener)
        listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* copy = create();
    if (!copy)
        return nullptr;
    // A callback added to the class must be copied here too.
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

} // namespace stagekit
