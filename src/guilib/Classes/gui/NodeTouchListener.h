#pragma once

#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/Node.h"

#include <deque>

namespace stagekit {
class Event;
class Touch;
} // namespace stagekit

// A one-by-one touch listener whose phases call `node`'s own handlers, added at the node's
// scene-graph priority. A null `cancelled` leaves that phase unheard. The listener comes back
// retained: the node gives it back with lum_RemoveTouchListener.
// The four handlers of a listener, kept once for each set a program uses, so that each phase's
// function holds two pointers and needs no memory of its own: tiles add listeners every tap.
template <typename T> struct lum_TouchHandlers {
    bool (T::*began)(stagekit::Touch*, stagekit::Event*);
    void (T::*moved)(stagekit::Touch*, stagekit::Event*);
    void (T::*ended)(stagekit::Touch*, stagekit::Event*);
    void (T::*cancelled)(stagekit::Touch*, stagekit::Event*);

    static const lum_TouchHandlers* keep(const lum_TouchHandlers& handlers) {
        // Listeners are added on the main thread only. A deque keeps its entries in place.
        static std::deque<lum_TouchHandlers> kept;
        for (const lum_TouchHandlers& known : kept)
            if (known.began == handlers.began && known.moved == handlers.moved &&
                known.ended == handlers.ended && known.cancelled == handlers.cancelled)
                return &known;
        kept.push_back(handlers);
        return &kept.back();
    }
};

template <typename T>
stagekit::EventListenerTouchOneByOne*
lum_AddTouchListener(T* node, bool swallow, bool (T::*began)(stagekit::Touch*, stagekit::Event*),
                     void (T::*moved)(stagekit::Touch*, stagekit::Event*),
                     void (T::*ended)(stagekit::Touch*, stagekit::Event*),
                     void (T::*cancelled)(stagekit::Touch*, stagekit::Event*) = nullptr) {
    const lum_TouchHandlers<T>* on =
        lum_TouchHandlers<T>::keep(lum_TouchHandlers<T>{began, moved, ended, cancelled});
    auto* listener = stagekit::EventListenerTouchOneByOne::create();
    listener->retain();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [node, on](stagekit::Touch* touch, stagekit::Event* event) {
        return (node->*(on->began))(touch, event);
    };
    listener->onTouchMoved = [node, on](stagekit::Touch* touch, stagekit::Event* event) {
        (node->*(on->moved))(touch, event);
    };
    listener->onTouchEnded = [node, on](stagekit::Touch* touch, stagekit::Event* event) {
        (node->*(on->ended))(touch, event);
    };
    if (cancelled)
        listener->onTouchCancelled = [node, on](stagekit::Touch* touch, stagekit::Event* event) {
            (node->*(on->cancelled))(touch, event);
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
