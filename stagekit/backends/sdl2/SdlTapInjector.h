#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace stagekit {

class SdlRunner;

// Simulated taps, as a touch screen makes them: a thread pushes a finger down, and 20 ms later
// up, onto SDL's event queue at points of the window, at random moments 25 to 90 ms apart
// after 300 ms of settling. The runner's loop picks them up like any finger. For measuring
// how long a tap takes to reach the mixer.
class SdlTapInjector {
public:
    using Clock = std::chrono::steady_clock;
    // Tap `tap` (from 0) was pushed onto the queue at `when`; on the injecting thread.
    using Pushed = std::function<void(int tap, Clock::time_point when)>;
    // The loop is handing tap `tap`'s finger down to the view; on the main thread.
    using Handling = std::function<void(int tap)>;
    // Every tap is pushed; on the injecting thread.
    using Done = std::function<void()>;

    // `points` are window fractions (0..1, y down), picked at random; `seed` makes the moments
    // and points repeatable.
    SdlTapInjector(std::vector<std::pair<float, float>> points, int taps, uint32_t seed);
    // Waits for the thread and leaves the runner's event hook.
    ~SdlTapInjector();
    SdlTapInjector(const SdlTapInjector&) = delete;
    SdlTapInjector& operator=(const SdlTapInjector&) = delete;

    // Takes the runner's event hook and starts pushing. False with no points.
    bool start(SdlRunner& runner, Pushed pushed, Handling handling, Done done);
    // Waits until every tap is pushed, and leaves the runner's event hook.
    void finish();

private:
    void inject();

    std::vector<std::pair<float, float>> _points;
    int _taps;
    uint32_t _seed;
    SdlRunner* _runner = nullptr;
    Pushed _pushed;
    Done _done;
    std::thread _thread;
};

} // namespace stagekit
