#pragma once

#include "stagekit/base/Ref.h"

#include <cstdint>

namespace stagekit {

class Node;

// Base of every listener. The dispatcher retains a registered listener until it is removed.
// A listener tied to a node (scene-graph priority) hears nothing while that node is off
// stage, paused or (for touches) hidden, and no touch that starts where an ancestor clips the
// node away (outside a scroll view's visible rectangle).
class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM, SCROLL };

    Type getType() const { return _type; }
    virtual EventListener* clone() const = 0;

    // A disabled listener stays registered but hears nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    bool isPaused() const { return _paused; }
    // The node of a scene-graph-priority listener, null for a fixed-priority one.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    bool _pendingAdd = false;
    Node* _node = nullptr; // not retained: the node removes its listeners when destroyed
    int _fixedPriority = 0;
    uint64_t _serial = 0; // registration order, breaks ties
};

} // namespace stagekit
