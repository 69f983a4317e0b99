/*
 * Keeps one ordered list of observers and calls the matching ones directly from
 * postNotification(). Callbacks may add, remove or post again: removal only flags an entry, and
 * purgeRemoved() erases the flagged ones once no post is running.
 */
#include "stagekit/events/NotificationCenter.h"

#include <algorithm>

namespace stagekit {

NotificationCenter* NotificationCenter::getInstance() {
    return &Singleton<NotificationCenter>::getInstance();
}

void NotificationCenter::addObserver(const void* target, Callback callback, const std::string& name,
                                     Ref* sender) {
    // Flagged entries do not count as present, so a callback can remove an observer and add it
    // again at once; the new entry goes to the end of the list.
    if (!callback || hasObserver(target, name))
        return;
    _observers.push_back(Observer{target, std::move(callback), name, sender, false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer& observer : _observers)
        if (!observer.removed && observer.target == target && observer.name == name)
            observer.removed = true;
    purgeRemoved();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int count = 0;
    for (Observer& observer : _observers) {
        if (!observer.removed && observer.target == target) {
            // Flagged entries are not counted twice, so a second call during the same post returns
            // 0.
            observer.removed = true;
            ++count;
        }
    }
    purgeRemoved();
    return count;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Observers added by a callback land beyond `end` and wait for the next post; removed ones
    // stay in place, flagged, until the outermost post is over, so indices hold.
    ++_posting;
    // A destructor does the cleanup so that the depth also drops when a callback throws.
    struct Done {
        NotificationCenter* center;
        ~Done() {
            --center->_posting;
            center->purgeRemoved();
        }
    } done{this};
    const size_t end = _observers.size();
    for (size_t i = 0; i < end; ++i) {
        const Observer& observer = _observers[i];
        if (observer.removed || observer.name != name)
            continue;
        // An observer without a sender accepts any object, null included; one with a sender skips
        // posts that carry null.
        if (observer.sender && observer.sender != object)
            continue;
        // The callback may add observers, which can move the vector's storage.
        Callback callback = observer.callback;
        callback(object);
    }
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(_observers.begin(), _observers.end(), [&](const Observer& observer) {
        return !observer.removed && observer.target == target && observer.name == name;
    });
}

void NotificationCenter::purgeRemoved() {
    if (_posting > 0)
        return;
    // Erasing shifts later entries down, which would make a running post skip some; the remaining
    // order is kept.
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(),
                                    [](const Observer& observer) { return observer.removed; }),
                     _observers.end());
}

} // namespace stagekit
