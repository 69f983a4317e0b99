#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace stagekit {

class SdlRunner;

// Simulated taps, as a touch screen makes them: a thread pushes a finger down, and 20 ms later
// up, onto SDL's event queue at random moments 25 to 90 ms apart after 300 ms of settling, so
// a tap lands anywhere in a frame and waits in the queue as a real one would. The runner's
// loop picks them up like any finger. For measuring how long a tap takes to reach the mixer.
// It taps either points of the window picked at random, or, without points, wherever the main
// thread aims it: a game whose targets move aims at the next one after every frame.
class SdlTapInjector {
public:
    using Clock = std::chrono::steady_clock;
    // Tap `tap` (from 0) is pushed onto the queue at `when`, just after this returns; on the
    // injecting thread.
    using Pushed = std::function<void(int tap, Clock::time_point when)>;
    // The loop is handing tap `tap`'s finger down to the view; on the main thread.
    using Handling = std::function<void(int tap)>;
    // Every tap is pushed (or the injector was stopped); on the injecting thread.
    using Done = std::function<void()>;

    // `points` are window fractions (0..1, y down), picked at random; none: aimed taps. `seed`
    // makes the moments and points repeatable.
    SdlTapInjector(std::vector<std::pair<float, float>> points, int taps, uint32_t seed);
    // Stops, waits for the thread and leaves the runner's event hook.
    ~SdlTapInjector();
    SdlTapInjector(const SdlTapInjector&) = delete;
    SdlTapInjector& operator=(const SdlTapInjector&) = delete;

    // Takes the runner's event hook and starts pushing.
    bool start(SdlRunner& runner, Pushed pushed, Handling handling, Done done);
    // Without points, where the next tap goes: window fractions and the thing there, which is
    // tapped once (again only if it is still the aim a quarter of a second later, a tap that
    // did not take). Target 0 is nothing to tap. Any thread.
    void aim(float x, float y, uint64_t target);
    // With points, waits until every tap is pushed; without, stops pushing. Then leaves the
    // runner's event hook.
    void finish();

private:
    void inject();
    // The point of the next tap; false when there is none to tap now.
    bool nextPoint(std::mt19937& random, std::pair<float, float>& point);

    std::vector<std::pair<float, float>> _points;
    int _taps;
    uint32_t _seed;
    SdlRunner* _runner = nullptr;
    Pushed _pushed;
    Done _done;
    std::thread _thread;
    std::atomic<bool> _stop{false};

    std::mutex _aimMutex;
    std::pair<float, float> _aim{0.0f, 0.0f};
    uint64_t _target = 0;
    uint64_t _lastTarget = 0;
    Clock::time_point _lastTapAt;
};

} // namespace stagekit
