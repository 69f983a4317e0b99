#pragma once

#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/Node.h"

namespace stagekit {
class Event;
class Touch;
} // namespace stagekit

// A one-by-one touch listener whose phases call `node`'s own handlers, added at the node's
// scene-graph priority. A null `cancelled` leaves that phase unheard. The listener comes back
// retained: the node gives it back with lum_RemoveTouchListener.
template <typename T>
stagekit::EventListenerTouchOneByOne*
lum_AddTouchListener(T* node, bool swallow, bool (T::*began)(stagekit::Touch*, stagekit::Event*),
                     void (T::*moved)(stagekit::Touch*, stagekit::Event*),
                     void (T::*ended)(stagekit::Touch*, stagekit::Event*),
                     void (T::*cancelled)(stagekit::Touch*, stagekit::Event*) = nullptr) {
    auto* listener = stagekit::EventListenerTouchOneByOne::create();
    listener->retain();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [node, began](stagekit::Touch* touch, stagekit::Event* event) {
        return (node->*began)(touch, event);
    };
    listener->onTouchMoved = [node, moved](stagekit::Touch* touch, stagekit::Event* event) {
        (node->*moved)(touch, event);
    };
    listener->onTouchEnded = [node, ended](stagekit::Touch* touch, stagekit::Event* event) {
        (node->*ended)(touch, event);
    };
    if (cancelled)
        listener->onTouchCancelled = [node, cancelled](stagekit::Touch* touch,
                                                       stagekit::Event* event) {
            (node->*cancelled)(touch, event);
        };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

// Takes `listener` off the dispatcher, releases it and clears the pointer; nothing when null.
inline void lum_RemoveTouchListener(stagekit::Node* node,
                                    stagekit::EventListenerTouchOneByOne*& listener) {
    if (!listener)
        return;
    node->getEventDispatcher()->removeEventListener(listener);
    listener->release();
    listener = nullptr;
}
