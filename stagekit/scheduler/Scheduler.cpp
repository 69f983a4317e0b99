#include "stagekit/scheduler/Scheduler.h"

#include <algorithm>

namespace stagekit {

// A keyed timer. `fresh` timers were scheduled during a tick and wait for the next one;
// `removed` ones wait for the purge at the end of the tick, so removal is safe at any time.
struct Scheduler::Timer {
    Callback callback;
    std::string key;
    float interval = 0.0f;
    float delay = 0.0f;
    // Summed in double: sixty float ticks of 1/60 s add up to a little under a second.
    double elapsed = 0.0;
    unsigned repeat = 0;
    unsigned timesExecuted = 0;
    bool useDelay = false;
    bool runForever = false;
    bool removed = false;
    bool fresh = false;
    STAGEKIT_POOLED_ALLOCATION
};

struct Scheduler::UpdateEntry {
    Callback callback;
    void* target = nullptr;
    int priority = 0;
    bool removed = false;
    TargetEntry* owner = nullptr;
    STAGEKIT_POOLED_ALLOCATION
};

struct Scheduler::TargetEntry {
    void* target = nullptr;
    bool paused = false;
    std::vector<Timer*, PoolAllocator<Timer*>> timers;
    UpdateEntry* update = nullptr;
    STAGEKIT_POOLED_ALLOCATION
};

Scheduler::Scheduler() {
    _updates.reserve(64);
    _pendingUpdates.reserve(16);
    _targetOrder.reserve(64);
    _mainThreadFunctions.reserve(16);
    _mainThreadRunning.reserve(16);
}

Scheduler::~Scheduler() {
    for (TargetEntry* entry : _targetOrder) {
        for (Timer* timer : entry->timers)
            delete timer;
        delete entry;
    }
    // Deleted through the lists and not through the targets, because a removed update is no longer
    // linked from its target.
    for (UpdateEntry* update : _updates)
        delete update;
    for (UpdateEntry* update : _pendingUpdates)
        delete update;
}

Scheduler::TargetEntry* Scheduler::findTarget(const void* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second;
}

Scheduler::TargetEntry* Scheduler::findOrCreateTarget(void* target, bool paused) {
    // For a target that still has something live, the paused argument is ignored and its current
    // state stays.
    if (TargetEntry* entry = findTarget(target)) {
        // Everything in it is waiting for the purge: whoever schedules now may be a new object
        // at a freed one's address, so it starts with its own paused state.
        bool live = entry->update != nullptr;
        for (const Timer* timer : entry->timers)
            live = live || !timer->removed;
        if (!live)
            entry->paused = paused;
        return entry;
    }
    auto* entry = new TargetEntry();
    entry->target = target;
    entry->paused = paused;
    _targets.emplace(target, entry);
    _targetOrder.push_back(entry);
    return entry;
}

// Skips timers marked as removed, so a key can be used again in the tick that unscheduled it.
Scheduler::Timer* Scheduler::findTimer(const TargetEntry* entry, const std::string& key) const {
    for (Timer* timer : entry->timers)
        if (!timer->removed && timer->key == key)
            return timer;
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target)
        return;
    TargetEntry* entry = findOrCreateTarget(target, paused);
    if (Timer* existing = findTimer(entry, key)) {
        bool finishing = existing == _firing && !existing->runForever &&
                         existing->timesExecuted > existing->repeat;
        if (!finishing) {
            existing->interval = std::max(0.0f, interval);
            return;
        }
        // Its last firing is running: let it end and start a new timer under the same key.
        existing->removed = true;
        _needsPurge = true;
    }
    auto* timer = new Timer();
    timer->callback = std::move(callback);
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->useDelay = delay > 0.0f;
    timer->repeat = repeat;
    timer->runForever = repeat == kRepeatForever;
    timer->fresh = _updating;
    entry->timers.push_back(timer);
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
}

// Keeps _updates sorted, with lower priority numbers first, as upper_bound requires. Inserting
// shifts later entries, so this is not used while a tick walks the list.
void Scheduler::insertUpdate(UpdateEntry* update) {
    // After every entry of the same or a lower priority: equal priorities keep arrival order.
    auto it =
        std::upper_bound(_updates.begin(), _updates.end(), update->priority,
                         [](int priority, const UpdateEntry* e) { return priority < e->priority; });
    _updates.insert(it, update);
}

void Scheduler::scheduleUpdate(Callback callback, void* target, int priority, bool paused) {
    if (!callback || !target)
        return;
    TargetEntry* entry = findOrCreateTarget(target, paused);
    if (entry->update) {
        // Scheduling again at the same priority keeps the existing callback; only another priority
        // replaces the entry.
        if (entry->update->priority == priority)
            return;
        // Leaves the target entry itself in place even when it is now empty, so the pointer stays
        // usable below.
        removeUpdateEntry(entry);
    }
    auto* update = new UpdateEntry();
    update->callback = std::move(callback);
    update->target = target;
    update->priority = priority;
    update->owner = entry;
    entry->update = update;
    if (_updating)
        _pendingUpdates.push_back(update);
    else
        insertUpdate(update);
}

void Scheduler::removeUpdateEntry(TargetEntry* entry) {
    UpdateEntry* update = entry->update;
    if (!update)
        return;
    // Detached at once, so the target can take a new update while the old one still waits to be
    // freed.
    entry->update = nullptr;
    update->owner = nullptr;
    // The callback may be the one running now, and erasing would shift the entries the tick is
    // walking.
    if (_updating) {
        update->removed = true;
        _needsPurge = true;
        return;
    }
    // Outside a tick the pending list is empty, so the entry is found in _updates.
    auto it = std::find(_updates.begin(), _updates.end(), update);
    if (it != _updates.end())
        _updates.erase(it);
    delete update;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    TargetEntry* entry = findTarget(target);
    if (!entry)
        return;
    Timer* timer = findTimer(entry, key);
    if (!timer)
        return;
    // During a tick the mark alone stops the timer: fire() reports it as no longer live, which
    // also ends a catch-up loop in progress.
    timer->removed = true;
    if (_updating) {
        _needsPurge = true;
        return;
    }
    entry->timers.erase(std::find(entry->timers.begin(), entry->timers.end(), timer));
    delete timer;
    eraseTargetIfEmpty(entry);
}

void Scheduler::unscheduleUpdate(void* target) {
    TargetEntry* entry = findTarget(target);
    if (!entry)
        return;
    removeUpdateEntry(entry);
    // During a tick the target must stay in _targetOrder; purgeRemoved() drops it later if it is
    // empty.
    if (!_updating)
        eraseTargetIfEmpty(entry);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    TargetEntry* entry = findTarget(target);
    if (!entry)
        return;
    for (Timer* timer : entry->timers)
        timer->removed = true;
    // Goes before the branch because it handles both cases itself, marking during a tick and
    // deleting otherwise.
    removeUpdateEntry(entry);
    if (_updating) {
        _needsPurge = true;
        return;
    }
    for (Timer* timer : entry->timers)
        delete timer;
    entry->timers.clear();
    eraseTargetIfEmpty(entry);
}

void Scheduler::unscheduleAll() {
    // Copy the targets first: erasing empty ones changes the order list.
    std::vector<void*> targets;
    targets.reserve(_targetOrder.size());
    for (TargetEntry* entry : _targetOrder)
        targets.push_back(entry->target);
    for (void* target : targets) {
        TargetEntry* entry = findTarget(target);
        if (!entry)
            continue;
        if (entry->update && entry->update->priority == kPrioritySystem) {
            for (Timer* timer : entry->timers)
                timer->removed = true;
            _needsPurge = true;
            continue;
        }
        unscheduleAllForTarget(target);
    }
    if (!_updating && _needsPurge)
        purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    TargetEntry* entry = findTarget(target);
    return entry && findTimer(entry, key) != nullptr;
}

// Stops both the target's update and its timers. No time is added while paused, so a timer resumes
// with the elapsed time it had. A target with nothing scheduled is not remembered.
void Scheduler::pauseTarget(void* target) {
    if (TargetEntry* entry = findTarget(target))
        entry->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (TargetEntry* entry = findTarget(target))
        entry->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    TargetEntry* entry = findTarget(target);
    return entry && entry->paused;
}

// Can be called from other threads; the function runs at the start of a later update() or at the
// next direct call of runFunctionsInMainThread().
void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function)
        return;
    std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _mainThreadFunctions.push_back(std::move(function));
}

void Scheduler::runFunctionsInMainThread() {
    if (_runningMainThread)
        return; // called from one of the functions: the outer run owns the list
    {
        std::lock_guard<std::mutex> lock(_mainThreadMutex);
        if (_mainThreadFunctions.empty())
            return;
        // Swapping keeps the lock short: the functions run without it and can queue more, which
        // wait for the next run.
        _mainThreadRunning.swap(_mainThreadFunctions);
    }
    // A function may queue more (they go to the other list) or even run this again, so walk
    // by index and leave the list empty before the next swap.
    _runningMainThread = true;
    for (std::size_t i = 0; i < _mainThreadRunning.size(); ++i) {
        // Moved out so that the function and what it captured are destroyed right after it ran,
        // not when the whole list is cleared.
        std::function<void()> function = std::move(_mainThreadRunning[i]);
        function();
    }
    _mainThreadRunning.clear();
    _runningMainThread = false;
}

// Counts a firing and reports whether the timer is still live afterwards.
bool Scheduler::fire(Timer* timer, float argument) {
    // Counted before the call because schedule() reads the count to recognise a last firing.
    ++timer->timesExecuted;
    // Saved and restored so that a firing nested inside this callback does not lose track of the
    // outer timer.
    Timer* outer = _firing;
    _firing = timer;
    timer->callback(argument);
    _firing = outer;
    if (timer->removed)
        return false;
    // With repeat 2 this ends the timer after its third firing.
    if (!timer->runForever && timer->timesExecuted > timer->repeat) {
        timer->removed = true;
        _needsPurge = true;
        return false;
    }
    return true;
}

namespace {

// A delay of n ticks' worth is due on tick n, whatever the rounding of the ticks' sum (a
// float tick is off by up to a few parts in 10^8); the tolerance, relative, stays far below
// a tick and keeps a catching-up interval from firing more than it covered.
constexpr double kDueTolerance = 1e-6;

bool isDue(double elapsed, float time) {
    return elapsed >= time * (1.0 - kDueTolerance);
}

} // namespace

void Scheduler::tickTimer(Timer* timer, float dt) {
    timer->elapsed += dt;
    if (timer->useDelay) {
        if (!isDue(timer->elapsed, timer->delay))
            return;
        timer->elapsed -= timer->delay;
        timer->useDelay = false;
        if (!fire(timer, timer->delay) || timer->interval <= 0.0f)
            return;
    }
    if (timer->interval <= 0.0f) {
        // Every tick, with the time since the last firing.
        float elapsed = static_cast<float>(timer->elapsed);
        timer->elapsed = 0.0;
        fire(timer, elapsed);
        return;
    }
    // A long tick catches up on every interval it covered.
    while (isDue(timer->elapsed, timer->interval)) {
        timer->elapsed -= timer->interval;
        if (!fire(timer, timer->interval))
            return;
    }
}

void Scheduler::update(float dt) {
    // Runs before _updating is set, so what these functions schedule goes straight into the lists
    // and takes part in this tick.
    runFunctionsInMainThread();
    // Scales time for updates and timers alike.
    dt *= _timeScale;
    _updating = true;

    // Entries added during the tick are appended past these bounds or marked fresh.
    for (std::size_t i = 0, n = _updates.size(); i < n; ++i) {
        UpdateEntry* update = _updates[i];
        // An update unscheduled earlier in this tick is still in the list, with its owner already
        // null, so that is tested before the paused state is read.
        if (update->removed || !update->owner || update->owner->paused)
            continue;
        update->callback(dt);
    }

    for (std::size_t i = 0, n = _targetOrder.size(); i < n; ++i) {
        TargetEntry* entry = _targetOrder[i];
        for (std::size_t j = 0; j < entry->timers.size(); ++j) {
            // Tested again for each timer, since a callback may pause its own target partway
            // through.
            if (entry->paused)
                break;
            Timer* timer = entry->timers[j];
            if (timer->removed || timer->fresh)
                continue;
            tickTimer(timer, dt);
        }
    }

    _updating = false;
    for (TargetEntry* entry : _targetOrder)
        for (Timer* timer : entry->timers)
            timer->fresh = false;
    if (!_pendingUpdates.empty()) {
        for (UpdateEntry* update : _pendingUpdates) {
            // Scheduled and removed within the same tick, so it never reached _updates, the only
            // update list purgeRemoved() walks.
            if (update->removed)
                delete update;
            else
                insertUpdate(update);
        }
        _pendingUpdates.clear();
    }
    if (_needsPurge)
        purgeRemoved();
}

// Deletes the entry when it has neither timers nor an update, after which the caller's pointer is
// invalid. It erases from _targetOrder, so callers reach it only outside a tick.
void Scheduler::eraseTargetIfEmpty(TargetEntry* entry) {
    if (!entry->timers.empty() || entry->update)
        return;
    _targets.erase(entry->target);
    _targetOrder.erase(std::find(_targetOrder.begin(), _targetOrder.end(), entry));
    delete entry;
}

// Frees everything marked as removed and then the targets left empty. It runs only once _updating
// is false, because it shifts the lists that a tick walks by index.
void Scheduler::purgeRemoved() {
    _needsPurge = false;
    for (std::size_t i = 0; i < _updates.size();) {
        UpdateEntry* update = _updates[i];
        if (update->removed) {
            _updates.erase(_updates.begin() + static_cast<long>(i));
            delete update;
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < _targetOrder.size();) {
        TargetEntry* entry = _targetOrder[i];
        auto& timers = entry->timers;
        std::size_t kept = 0;
        for (Timer* timer : timers) {
            // Packs the live timers to the front in their old order: A, removed B, C becomes A, C
            // with kept = 2. The write position never passes the read position, so no unread timer
            // is overwritten.
            if (timer->removed)
                delete timer;
            else
                timers[kept++] = timer;
        }
        timers.resize(kept);
        if (timers.empty() && !entry->update) {
            _targets.erase(entry->target);
            _targetOrder.erase(_targetOrder.begin() + static_cast<long>(i));
            delete entry;
        } else {
            ++i;
        }
    }
}

} // namespace stagekit
