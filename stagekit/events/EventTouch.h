#pragma once

#include "stagekit/events/Event.h"

#include <vector>

namespace stagekit {

class Touch;

// The touches that changed together in one phase.
class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) { _touches.reserve(10); }

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    // Keeps the capacity, so a reused event does not allocate.
    void clearTouches() { _touches.clear(); }
    void addTouch(Touch* touch) { _touches.push_back(touch); }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches; // not retained: the view owns them
};

} // namespace stagekit
