#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace stagekit {

// Repeat count that never ends.
constexpr unsigned REPEAT_FOREVER = std::numeric_limits<unsigned>::max() - 1;

// Per-frame updates and timers, keyed by (target, key); ticked once per frame by the director.
// Everything here runs on the main thread except `performFunctionInMainThread`, the one way
// other threads reach game state.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();

    // Runs `callback` every `interval` seconds (0: every frame) after `delay`; it fires
    // `repeat + 1` times, or for ever with REPEAT_FOREVER. Scheduling an existing key again
    // only updates its interval.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key);
    // A per-frame update of the target; lower priority runs first.
    void scheduleUpdate(Callback callback, void* target, int priority, bool paused);

    // Safe from inside any callback, including the one being removed.
    void unschedule(const std::string& key, void* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // Thread-safe: `function` runs on the main thread at the start of the next tick.
    void performFunctionInMainThread(std::function<void()> function);

    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;
    struct TargetEntry;

    void runMainThreadFunctions();
    void purgeRemoved();

    float _timeScale = 1.0f;
    std::unordered_map<void*, TargetEntry*> _targets;
    std::vector<UpdateEntry*> _updates; // sorted by priority, stable
    bool _updating = false;
    std::vector<std::function<void()>> _mainThreadFunctions;
    std::vector<std::function<void()>> _mainThreadRunning;
    std::mutex _mainThreadMutex;
};

} // namespace stagekit
