/*
 * Ties a callback to an event name that is fixed at construction, while the callback stays public
 * and replaceable.
 */
#pragma once

#include "stagekit/events/EventListener.h"

#include <functional>
#include <string>

namespace stagekit {

class EventCustom;

// Receives the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       const std::function<void(EventCustom*)>& callback);

    const std::string& getEventName() const { return _eventName; }
    EventListenerCustom* clone() const override;

    // May be empty, since create() stores whatever it is given; clone() copies the value held at
    // that moment.
    std::function<void(EventCustom*)> onEvent;

protected:
    explicit EventListenerCustom(const std::string& eventName)
        : EventListener(Type::CUSTOM), _eventName(eventName) {}

private:
    std::string _eventName;
};

} // namespace stagekit
