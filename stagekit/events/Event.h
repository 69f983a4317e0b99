#pragma once

#include "stagekit/base/Ref.h"

namespace stagekit {

class Node;

// Something delivered to event listeners by the dispatcher.
class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM, SCROLL };

    Type getType() const { return _type; }
    // No further listener receives this event.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return _currentTarget; }

protected:
    explicit Event(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

} // namespace stagekit
