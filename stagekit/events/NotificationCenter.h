#pragma once

#include "stagekit/base/Singleton.h"

#include <functional>
#include <string>
#include <vector>

namespace stagekit {

class Ref;

// Named notifications posted synchronously on the main thread.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // `sender` filters: when set, only posts whose object is that sender reach the observer.
    // A target observes a name at most once; adding it again is ignored.
    void addObserver(const void* target, Callback callback, const std::string& name,
                     Ref* sender = nullptr);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(const void* target, const std::string& name) const;

private:
    friend class Singleton<NotificationCenter>;
    NotificationCenter() = default;
    // Drops the observers flagged as removed, unless a post is still walking the list.
    void purgeRemoved();
    struct Observer {
        const void* target;
        Callback callback;
        std::string name;
        Ref* sender;
        bool removed;
    };
    std::vector<Observer> _observers;
    int _posting = 0; // depth of posts in progress; removals are deferred while > 0
};

} // namespace stagekit
