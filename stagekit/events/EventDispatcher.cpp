/*
 * Keeps the registered event listeners and delivers each event to the matching ones in priority
 * order. dispatchEvent() collects a retained snapshot, sorts it and hands it to the routine for
 * the event's type, which checks each listener again just before calling it. Callbacks may add,
 * remove or dispatch: while the depth counter is above 0, additions wait in _pending and removals
 * in _listeners are only marked. finishDispatch() settles both once the outermost dispatch is
 * over.
 */
#include "stagekit/events/EventDispatcher.h"

#include "stagekit/events/EventCustom.h"
#include "stagekit/events/EventKeyboard.h"
#include "stagekit/events/EventListenerCustom.h"
#include "stagekit/events/EventListenerKeyboard.h"
#include "stagekit/events/EventListenerScroll.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/EventScroll.h"
#include "stagekit/events/EventTouch.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/Node.h"

#include <algorithm>

namespace stagekit {

namespace {

// Sort groups: negative fixed priorities, scene-graph listeners, the other fixed priorities.
int priorityGroup(const EventListener* listener) {
    // Zero counts as a late priority: listeners at -5, on a node and at 0 fall into groups 0, 1
    // and 2 and are called in that order.
    if (listener->getAssociatedNode())
        return 1;
    return listener->getFixedPriority() < 0 ? 0 : 2;
}

// A node hides its whole subtree, from drawing and from touches alike.
bool isShownOnScreen(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// A touch starts on a node only where every ancestor shows it: a row scrolled out of a
// clipping list is not drawn there, so it does not take the tap either.
bool isShownAt(const Node* node, const Vec2& worldPoint) {
    // The node itself is not asked, as the question is whether something above it cuts its
    // children off at this point.
    for (const Node* ancestor = node->getParent(); ancestor; ancestor = ancestor->getParent())
        if (!ancestor->showsChildrenAt(worldPoint))
            return false;
    return true;
}

} // namespace

// Room is set aside up front to spare allocations later: one snapshot list for an outer dispatch
// and one for a dispatch made from its callbacks. Deeper levels add theirs in dispatchEvent().
EventDispatcher::EventDispatcher() {
    _listeners.reserve(64);
    _pending.reserve(16);
    _releasing.reserve(16);
    for (int depth = 0; depth < 2; ++depth) {
        _snapshots.push_back(std::make_unique<std::vector<EventListener*>>());
        _snapshots.back()->reserve(64);
    }
}

// Listeners may outlive the dispatcher through someone else's reference, so each is reset to
// unregistered before the dispatcher's own reference goes.
EventDispatcher::~EventDispatcher() {
    for (EventListener* listener : _pending) {
        listener->_registered = false;
        listener->_pendingAdd = false;
        listener->_node = nullptr;
        listener->release();
    }
    for (EventListener* listener : _listeners) {
        listener->_registered = false;
        listener->_node = nullptr;
        listener->release();
    }
}

// Registration ----------------------------------------------------------------------------

void EventDispatcher::addListener(EventListener* listener, bool paused) {
    listener->retain();
    listener->_registered = true;
    listener->_paused = paused;
    // The serial settles ties in sortByPriority(): of two otherwise equal listeners the one added
    // first is called first.
    listener->_serial = _nextSerial++;
    if (_dispatchDepth > 0) {
        // collect() reads only _listeners, so a new listener added in a callback does not join
        // until finishDispatch() moves it over.
        listener->_pendingAdd = true;
        _pending.push_back(listener);
    } else {
        _listeners.push_back(listener);
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->_registered)
        return;
    listener->_node = node;
    listener->_fixedPriority = 0;
    // A node paused on stage holds its new listeners too, until it is resumed.
    addListener(listener, node->isPaused());
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    if (!listener || listener->_registered)
        return;
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    addListener(listener, false);
}

EventListenerCustom*
EventDispatcher::addCustomEventListener(const std::string& eventName,
                                        const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    // Priority 1 places it after the listeners on nodes. The returned pointer is what
    // removeEventListener() takes to end the subscription.
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Marks the listener as gone. Outside a dispatch it leaves the lists at once; during one it
// stays in place (unregistered, so skipped) until the outermost dispatch finishes.
void EventDispatcher::unregister(EventListener* listener) {
    if (!listener->_registered)
        return;
    listener->_registered = false;
    listener->_node = nullptr;
    // Touches in progress are forgotten with it, so a later registration starts without claims.
    if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    // A waiting listener is dropped on the spot, even inside a dispatch. The release comes last
    // because it may destroy the listener.
    if (listener->_pendingAdd) {
        listener->_pendingAdd = false;
        _pending.erase(std::find(_pending.begin(), _pending.end(), listener));
        listener->release();
        return;
    }
    _hasRemoved = true;
    if (_dispatchDepth == 0)
        purgeUnregistered();
}

void EventDispatcher::purgeUnregistered() {
    _hasRemoved = false;
    // `kept` is the next place for a registered listener. With A and C registered and b and d not,
    // A b C d becomes A C b d and `kept` ends at 2, so the tail from there is what goes.
    std::size_t kept = 0;
    std::size_t count = _listeners.size();
    // Swapping keeps the registered ones in order and gathers the others at the tail.
    for (std::size_t i = 0; i < count; ++i)
        if (_listeners[i]->_registered)
            std::swap(_listeners[kept++], _listeners[i]);
    // Release only once the list is consistent again: a destructor run by the release may
    // call back into the dispatcher. The spare list keeps its capacity between purges.
    std::vector<EventListener*> releasing;
    // Takes the spare list away from the member, so a purge nested in one of the releases works on
    // a list of its own.
    releasing.swap(_releasing);
    releasing.assign(_listeners.begin() + static_cast<long>(kept), _listeners.end());
    _listeners.resize(kept);
    for (EventListener* listener : releasing)
        listener->release();
    releasing.clear();
    if (releasing.capacity() > _releasing.capacity())
        _releasing.swap(releasing);
}

// Removes the matching listeners from both lists with one purge for the whole batch. The index
// stays put after a match in _pending because the erase moves the next entry into its place.
template <typename Predicate> void EventDispatcher::removeIf(Predicate predicate) {
    for (std::size_t i = 0; i < _pending.size();) {
        EventListener* listener = _pending[i];
        if (predicate(listener))
            unregister(listener); // erases it from _pending
        else
            ++i;
    }
    // Unregistering inside a dispatch only marks; outside it, purge once at the end.
    ++_dispatchDepth;
    for (EventListener* listener : _listeners)
        if (listener->_registered && predicate(listener))
            unregister(listener);
    --_dispatchDepth;
    if (_dispatchDepth == 0)
        finishDispatch();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener)
        unregister(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    removeIf([type](const EventListener* l) { return l->getType() == type; });
}

template <typename Function>
void EventDispatcher::forTarget(Node* target, bool recursive, Function function) {
    // The check matters beyond the walk: fixed-priority listeners have a null node, so a null
    // target would match them all.
    if (!target)
        return;
    function(target);
    if (!recursive)
        return;
    for (Node* child : target->getChildren())
        forTarget(child, true, function);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    forTarget(target, recursive, [this](Node* node) {
        removeIf([node](const EventListener* l) { return l->getAssociatedNode() == node; });
    });
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    removeIf([&eventName](const EventListener* l) {
        return l->getType() == EventListener::Type::CUSTOM &&
               static_cast<const EventListenerCustom*>(l)->getEventName() == eventName;
    });
}

void EventDispatcher::removeAllEventListeners() {
    removeIf([](const EventListener*) { return true; });
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    // Sets a flag on the listeners registered now, those waiting in _pending included. The nodes
    // themselves are not paused by it; a listener added later takes its state from
    // node->isPaused().
    forTarget(target, recursive, [this](Node* node) {
        for (EventListener* l : _listeners)
            if (l->_node == node)
                l->_paused = true;
        for (EventListener* l : _pending)
            if (l->_node == node)
                l->_paused = true;
    });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forTarget(target, recursive, [this](Node* node) {
        for (EventListener* l : _listeners)
            if (l->_node == node)
                l->_paused = false;
        for (EventListener* l : _pending)
            if (l->_node == node)
                l->_paused = false;
    });
}

// The change takes effect at the next sort; a dispatch in progress keeps the order of its
// snapshot. Listeners on a node are left alone, as draw order ranks them.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (listener && listener->_registered && !listener->_node)
        listener->_fixedPriority = fixedPriority;
}

std::size_t EventDispatcher::getListenerCount() const {
    std::size_t count = _pending.size();
    for (const EventListener* l : _listeners)
        if (l->_registered)
            ++count;
    return count;
}

bool EventDispatcher::hasListenersForTarget(const Node* target) const {
    for (const EventListener* l : _listeners)
        if (l->_registered && l->_node == target)
            return true;
    for (const EventListener* l : _pending)
        if (l->_node == target)
            return true;
    return false;
}

// Gives the order in which node listeners would be offered a touch, front to back, without regard
// to clipping, which needs a point. The pointers are not retained, so they are good only while the
// listeners stay registered.
std::vector<const EventListenerTouchOneByOne*> EventDispatcher::getNodeTouchListeners() const {
    std::vector<EventListener*> touch;
    for (EventListener* l : _listeners)
        if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE && l->_node &&
            isAvailable(l, true))
            touch.push_back(l);
    sortByPriority(touch);
    std::vector<const EventListenerTouchOneByOne*> ordered;
    ordered.reserve(touch.size());
    for (EventListener* l : touch)
        ordered.push_back(static_cast<const EventListenerTouchOneByOne*>(l));
    return ordered;
}

// Dispatch --------------------------------------------------------------------------------

void EventDispatcher::collect(Event* event, std::vector<EventListener*>& out) const {
    EventListener::Type wanted = EventListener::Type::CUSTOM;
    switch (event->getType()) {
    case Event::Type::TOUCH:
        wanted = EventListener::Type::TOUCH_ONE_BY_ONE;
        break;
    case Event::Type::KEYBOARD:
        wanted = EventListener::Type::KEYBOARD;
        break;
    case Event::Type::CUSTOM:
        wanted = EventListener::Type::CUSTOM;
        break;
    case Event::Type::SCROLL:
        wanted = EventListener::Type::SCROLL;
        break;
    }
    const std::string* name = nullptr;
    if (wanted == EventListener::Type::CUSTOM)
        name = &static_cast<EventCustom*>(event)->getEventName();
    // Takes registered listeners of the right type even when they are paused, disabled or hidden.
    // Whether they may be called is decided right before each call, as an earlier callback can
    // change it.
    for (EventListener* listener : _listeners) {
        if (!listener->_registered || listener->getType() != wanted)
            continue;
        if (name && static_cast<EventListenerCustom*>(listener)->getEventName() != *name)
            continue;
        // Held for the whole dispatch: a callback may remove (and so release) its own listener.
        listener->retain();
        out.push_back(listener);
    }
}

// Compares the group first, then draw order from the front for nodes or the lower fixed priority
// for the rest, then the serial. Draw orders 3 and 7 are called as 7, 3, and fixed priorities 5
// and 2 as 2, 5. The serial is needed because std::sort does not keep equal elements in their old
// order.
void EventDispatcher::sortByPriority(std::vector<EventListener*>& listeners) const {
    std::sort(listeners.begin(), listeners.end(),
              [](const EventListener* a, const EventListener* b) {
                  int ga = priorityGroup(a), gb = priorityGroup(b);
                  if (ga != gb)
                      return ga < gb;
                  if (ga == 1) {
                      uint32_t da = a->_node->getDrawOrder(), db = b->_node->getDrawOrder();
                      if (da != db)
                          return da > db; // drawn later is in front
                  } else if (a->_fixedPriority != b->_fixedPriority) {
                      return a->_fixedPriority < b->_fixedPriority;
                  }
                  return a->_serial < b->_serial;
              });
}

// A listener without a node needs only to be registered, enabled and not paused. One on a node
// also needs the node running and, for touches and scrolls, shown; a key or custom event still
// reaches a hidden node.
bool EventDispatcher::isAvailable(const EventListener* listener, bool forTouch) const {
    if (!listener->_registered || !listener->_enabled || listener->_paused)
        return false;
    const Node* node = listener->_node;
    if (!node)
        return true;
    if (!node->isRunning())
        return false;
    return !forTouch || isShownOnScreen(node);
}

// Runs one event through a snapshot that stays fixed while callbacks change the registrations.
// Each nesting level has its own snapshot, picked by the depth before it is raised.
void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event)
        return;
    // An event object can be sent more than once, as the view does with its touch event, so a stop
    // from last time is cleared.
    event->_stopped = false;
    if (static_cast<std::size_t>(_dispatchDepth) >= _snapshots.size())
        _snapshots.push_back(std::make_unique<std::vector<EventListener*>>());
    // The lists sit behind pointers, so this reference stays valid when a nested dispatch makes
    // _snapshots grow.
    std::vector<EventListener*>& snapshot = *_snapshots[static_cast<std::size_t>(_dispatchDepth)];
    ++_dispatchDepth;

    snapshot.clear();
    collect(event, snapshot);
    sortByPriority(snapshot);

    switch (event->getType()) {
    case Event::Type::TOUCH:
        dispatchTouch(static_cast<EventTouch*>(event), snapshot);
        break;
    case Event::Type::KEYBOARD:
        dispatchKeyboard(static_cast<EventKeyboard*>(event), snapshot);
        break;
    case Event::Type::CUSTOM:
        dispatchCustom(static_cast<EventCustom*>(event), snapshot);
        break;
    case Event::Type::SCROLL:
        dispatchScroll(static_cast<EventScroll*>(event), snapshot);
        break;
    }
    event->_currentTarget = nullptr;

    --_dispatchDepth;
    for (EventListener* listener : snapshot)
        listener->release();
    snapshot.clear();
    if (_dispatchDepth == 0)
        finishDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchTouch(EventTouch* event,
                                    const std::vector<EventListener*>& listeners) {
    const EventTouch::EventCode code = event->getEventCode();
    // Each touch makes its own round through the listeners, so one finger of a batch can be
    // swallowed while another travels on.
    for (Touch* touch : event->getTouches()) {
        if (code == EventTouch::EventCode::BEGAN) {
            // A new touch may reuse the object of one whose end never arrived.
            for (EventListener* l : listeners)
                static_cast<EventListenerTouchOneByOne*>(l)->unclaim(touch);
        }
        for (EventListener* l : listeners) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
            if (!listener->_registered)
                continue;
            const bool available = isAvailable(listener, true);
            event->_currentTarget = listener->_node;
            bool handled = false;
            switch (code) {
            case EventTouch::EventCode::BEGAN:
                if (!available || !listener->onTouchBegan)
                    continue;
                if (listener->_node && !isShownAt(listener->_node, touch->getLocation()))
                    continue;
                // A callback that removes its own listener gets no claim even when it returns
                // true, and the touch goes on to the next listener.
                if (listener->onTouchBegan(touch, event) && listener->_registered) {
                    listener->claim(touch);
                    handled = true;
                }
                break;
            case EventTouch::EventCode::MOVED:
                // Moves go only to listeners that claimed the touch at BEGAN. Clipping is not
                // checked again, so a drag may leave the area where it started.
                if (!listener->hasClaimed(touch) || !available)
                    continue;
                handled = true;
                if (listener->onTouchMoved)
                    listener->onTouchMoved(touch, event);
                break;
            case EventTouch::EventCode::ENDED:
            case EventTouch::EventCode::CANCELLED:
                if (!listener->hasClaimed(touch))
                    continue;
                // The claim is dropped before the availability check, so a listener paused or
                // hidden in mid-touch does not keep it.
                listener->unclaim(touch);
                if (!available)
                    continue;
                handled = true;
                if (code == EventTouch::EventCode::ENDED) {
                    if (listener->onTouchEnded)
                        listener->onTouchEnded(touch, event);
                } else if (listener->onTouchCancelled) {
                    listener->onTouchCancelled(touch, event);
                }
                break;
            }
            // A stop ends the whole batch, its remaining touches included; a swallow ends only
            // this touch's round.
            if (event->isStopped())
                return;
            if (handled && listener->_swallowTouches)
                break;
        }
    }
}

void EventDispatcher::dispatchKeyboard(EventKeyboard* event,
                                       const std::vector<EventListener*>& listeners) {
    // Keys are not claimed or swallowed: the available listeners hear the event in order until one
    // stops it.
    for (EventListener* l : listeners) {
        if (!isAvailable(l, false))
            continue;
        auto* listener = static_cast<EventListenerKeyboard*>(l);
        event->_currentTarget = listener->_node;
        const auto& callback =
            event->isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback)
            callback(event->getKeyCode(), event);
        if (event->isStopped())
            return;
    }
}

void EventDispatcher::dispatchCustom(EventCustom* event,
                                     const std::vector<EventListener*>& listeners) {
    for (EventListener* l : listeners) {
        if (!isAvailable(l, false))
            continue;
        auto* listener = static_cast<EventListenerCustom*>(l);
        event->_currentTarget = listener->_node;
        if (listener->onEvent)
            listener->onEvent(event);
        if (event->isStopped())
            return;
    }
}

void EventDispatcher::dispatchScroll(EventScroll* event,
                                     const std::vector<EventListener*>& listeners) {
    for (EventListener* l : listeners) {
        // As a touch: a hidden list, or one clipped away under the pointer, is not scrolled.
        if (!isAvailable(l, true))
            continue;
        if (l->_node && !isShownAt(l->_node, event->getLocation()))
            continue;
        auto* listener = static_cast<EventListenerScroll*>(l);
        event->_currentTarget = listener->_node;
        // A handler returning true has used the scroll, so it goes no further: of two lists under
        // the pointer, the one drawn in front is asked first.
        if (listener->onScroll && listener->onScroll(event))
            return;
        if (event->isStopped())
            return;
    }
}

void EventDispatcher::finishDispatch() {
    // The removed listeners go before the waiting ones come in. Appending is enough, as each
    // dispatch sorts its own snapshot.
    if (_hasRemoved)
        purgeUnregistered();
    if (_pending.empty())
        return;
    for (EventListener* listener : _pending) {
        listener->_pendingAdd = false;
        _listeners.push_back(listener);
    }
    _pending.clear();
}

} // namespace stagekit
