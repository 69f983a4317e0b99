#pragma once

#include "stagekit/events/Event.h"

#include <string>

namespace stagekit {

// A named event with an optional pointer the sender and the listeners agree on.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName)
        : Event(Type::CUSTOM), _eventName(eventName) {}

    const std::string& getEventName() const { return _eventName; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

private:
    std::string _eventName;
    void* _userData = nullptr;
};

} // namespace stagekit
