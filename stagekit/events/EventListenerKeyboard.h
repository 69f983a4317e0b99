/*
 * Holds two independent key callbacks that are assigned after create(), since the constructor only
 * sets the listener type.
 */
#pragma once

#include "stagekit/events/EventKeyboard.h"
#include "stagekit/events/EventListener.h"

#include <functional>

namespace stagekit {

// Receives key presses and releases.
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    // Starts empty, as does onKeyReleased, so either may stay unset.
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard* clone() const override;

protected:
    EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

} // namespace stagekit
