#pragma once

#include "stagekit/events/EventListener.h"

#include <functional>

namespace stagekit {

class EventScroll;

// Receives the wheel's scrolls. `onScroll` returns whether it took the scroll: the first
// listener that takes it (the front-most node's, for scene-graph listeners) is the last to
// hear it. A node's listener hears no scroll while the node is hidden, nor one whose pointer
// lies where an ancestor clips the node away.
class EventListenerScroll : public EventListener {
public:
    static EventListenerScroll* create();
    // One that takes every scroll it hears: a modal layer keeps the wheel from the lists
    // under it, as it keeps their touches.
    static EventListenerScroll* createSwallowing();

    std::function<bool(EventScroll*)> onScroll;

    EventListenerScroll* clone() const override;

protected:
    EventListenerScroll() : EventListener(Type::SCROLL) {}
};

} // namespace stagekit
