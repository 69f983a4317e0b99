#pragma once

#include "stagekit/base/BlockPool.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace stagekit {

// Repeat count that never ends.
constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;

// Per-frame updates and timers, keyed by (target, key); ticked once per frame by the director.
// Everything here runs on the main thread except `performFunctionInMainThread`, the one way
// other threads reach game state.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    // The engine's own per-frame work (the action manager) runs before everything else.
    static constexpr int kPrioritySystem = std::numeric_limits<int>::min();

    Scheduler();
    ~Scheduler();

    // Runs `callback` every `interval` seconds (0: every frame) after `delay`; it fires
    // `repeat + 1` times, or for ever with kRepeatForever. Scheduling an existing key again
    // only updates its interval, except from inside the timer's own last firing, which starts
    // it anew.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused,
                  const std::string& key);
    // A per-frame update of the target; lower priority runs first.
    void scheduleUpdate(Callback callback, void* target, int priority, bool paused);

    // Safe from inside any callback, including the one being removed.
    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    // Everything except the engine's own system-priority updates.
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: `function` runs on the main thread at the start of the next tick.
    void performFunctionInMainThread(std::function<void()> function);
    // Runs the queued main-thread functions now; `update` starts with this. Functions queued
    // while these run wait for the next call.
    void runFunctionsInMainThread();

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Runs the main-thread queue, the per-frame updates in priority order, then the timers.
    // Entries scheduled during a tick start with the next one.
    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;

    TargetEntry* findTarget(const void* target) const;
    TargetEntry* findOrCreateTarget(void* target, bool paused);
    Timer* findTimer(const TargetEntry* entry, const std::string& key) const;
    void insertUpdate(UpdateEntry* entry);
    void removeUpdateEntry(TargetEntry* entry);
    void tickTimer(Timer* timer, float dt);
    bool fire(Timer* timer, float argument);
    void purgeRemoved();
    void eraseTargetIfEmpty(TargetEntry* entry);

    float _timeScale = 1.0f;
    // Entries and records come from the free lists: nodes schedule and leave every frame.
    std::unordered_map<const void*, TargetEntry*, std::hash<const void*>,
                       std::equal_to<const void*>,
                       PoolAllocator<std::pair<const void* const, TargetEntry*>>>
        _targets;
    std::vector<TargetEntry*> _targetOrder; // targets in the order they were first scheduled
    std::vector<UpdateEntry*> _updates;     // sorted by priority, stable
    std::vector<UpdateEntry*> _pendingUpdates;
    bool _updating = false;
    bool _needsPurge = false;
    Timer* _firing = nullptr; // the timer whose callback is running
    std::vector<std::function<void()>> _mainThreadFunctions;
    std::vector<std::function<void()>> _mainThreadRunning;
    bool _runningMainThread = false;
    std::mutex _mainThreadMutex;
};

} // namespace stagekit
