#pragma once

#include "stagekit/base/Ref.h"
#include "stagekit/events/EventListener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stagekit {

class Event;
class EventCustom;
class EventKeyboard;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class EventScroll;
class EventTouch;
class Node;

// Delivers events to listeners in priority order: fixed priorities below zero first (lowest
// first), then scene-graph listeners with the front-most drawn node first, then fixed
// priorities of zero and above. Listeners added while an event is being dispatched take part
// from the next event on; a listener removed during a dispatch hears nothing more.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // The dispatcher retains the listener. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // While disabled, dispatching does nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Registered listeners, including those waiting to be added after the current dispatch.
    std::size_t getListenerCount() const;
    bool hasListenersForTarget(const Node* target) const;
    // The touch listeners bound to nodes that a new touch would be offered to now, in the order
    // it would be, front-most first: for checks of which node takes a touch where.
    std::vector<const EventListenerTouchOneByOne*> getNodeTouchListeners() const;

private:
    void addListener(EventListener* listener, bool paused);
    void unregister(EventListener* listener);
    void collect(Event* event, std::vector<EventListener*>& out) const;
    void sortByPriority(std::vector<EventListener*>& listeners) const;
    bool isAvailable(const EventListener* listener, bool forTouch) const;
    void dispatchTouch(EventTouch* event, const std::vector<EventListener*>& listeners);
    void dispatchKeyboard(EventKeyboard* event, const std::vector<EventListener*>& listeners);
    void dispatchCustom(EventCustom* event, const std::vector<EventListener*>& listeners);
    // To the listeners in order until one takes the scroll.
    void dispatchScroll(EventScroll* event, const std::vector<EventListener*>& listeners);
    void finishDispatch();
    void purgeUnregistered();
    template <typename Predicate> void removeIf(Predicate predicate);
    template <typename Function> void forTarget(Node* target, bool recursive, Function function);

    bool _enabled = true;
    int _dispatchDepth = 0;
    uint64_t _nextSerial = 1;
    std::vector<EventListener*> _listeners; // retained, registration order
    std::vector<EventListener*> _pending;   // retained, added during a dispatch
    std::vector<EventListener*> _releasing; // spare list used while purging
    bool _hasRemoved = false;               // unregistered listeners wait in _listeners
    // One ordered snapshot per dispatch depth, reused so dispatching does not allocate.
    // Held by pointer: a nested dispatch may add a depth while an outer one reads its own.
    std::vector<std::unique_ptr<std::vector<EventListener*>>> _snapshots;
};

} // namespace stagekit
