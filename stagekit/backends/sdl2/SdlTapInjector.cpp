/*
 * Pushes made-up finger taps onto SDL's event queue from a thread of its own, while the runner's
 * loop handles them elsewhere. `start` installs a hook on the runner and launches `inject`, which
 * pauses, asks `nextPoint` for a place, then pushes a finger down and up, waking the runner after
 * each. The aim crosses threads under `_aimMutex`, and the stop flag is atomic. `finish` joins the
 * thread before it lets go of the runner, so it has to run while the runner still exists.
 */
#include "stagekit/backends/sdl2/SdlTapInjector.h"

#include "stagekit/backends/sdl2/SdlRunner.h"

#include <SDL.h>

namespace stagekit {

namespace {

// Marks the injector's own finger events.
constexpr SDL_TouchID kInjectedTouch = 0x50524f4245; // "PROBE"
// A tap that did not take (its target is still the aim) is tried again after this long.
constexpr auto kRetap = std::chrono::milliseconds(250);

void pushFinger(Uint32 type, int64_t finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = kInjectedTouch;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    SDL_PushEvent(&event);
}

} // namespace

SdlTapInjector::SdlTapInjector(std::vector<std::pair<float, float>> points, int taps, uint32_t seed)
    : _points(std::move(points)), _taps(taps), _seed(seed) {}

SdlTapInjector::~SdlTapInjector() {
    _stop = true;
    finish();
}

bool SdlTapInjector::start(SdlRunner& runner, Pushed pushed, Handling handling, Done done) {
    if (_thread.joinable())
        return false;
    _runner = &runner;
    _pushed = std::move(pushed);
    _done = std::move(done);
    _stop = false;
    runner.setEventHook([handling = std::move(handling)](const SDL_Event& event) {
        if (event.type == SDL_FINGERDOWN && event.tfinger.touchId == kInjectedTouch && handling)
            handling(static_cast<int>(event.tfinger.fingerId));
    });
    // The thread reads the runner and the callbacks without a lock, so they are all set before it
    // starts.
    _thread = std::thread([this] { inject(); });
    return true;
}

void SdlTapInjector::aim(float x, float y, uint64_t target) {
    std::lock_guard<std::mutex> lock(_aimMutex);
    _aim = {x, y};
    _target = target;
}

// An aimed run counts only taps really pushed and could wait forever for a target, hence the stop;
// a run with points ends by itself.
void SdlTapInjector::finish() {
    if (_points.empty())
        _stop = true;
    if (_thread.joinable())
        _thread.join();
    if (_runner) {
        _runner->setEventHook(nullptr);
        _runner = nullptr;
    }
}

bool SdlTapInjector::nextPoint(std::mt19937& random, std::pair<float, float>& point) {
    if (!_points.empty()) {
        std::uniform_int_distribution<std::size_t> which(0, _points.size() - 1);
        point = _points[which(random)];
        return true;
    }
    std::lock_guard<std::mutex> lock(_aimMutex);
    const Clock::time_point now = Clock::now();
    // With target 7 tapped at 0 ms, a call at 100 ms finds nothing to tap, one at 300 ms taps it
    // again; target 8 would go at once.
    if (_target == 0 || (_target == _lastTarget && now - _lastTapAt < kRetap))
        return false;
    point = _aim;
    _lastTarget = _target;
    _lastTapAt = now;
    return true;
}

void SdlTapInjector::inject() {
    std::mt19937 random(_seed);
    std::uniform_int_distribution<int> pause(25, 90); // ms between taps
    // Let the first frames and the notes' preload settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int k = 0; k < _taps && !_stop;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        std::pair<float, float> point;
        if (!nextPoint(random, point))
            continue;
        // Reported before the push, so the time is known before the loop can handle the tap.
        if (_pushed)
            _pushed(k, Clock::now());
        pushFinger(SDL_FINGERDOWN, k, point.first, point.second);
        _runner->wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pushFinger(SDL_FINGERUP, k, point.first, point.second);
        _runner->wake();
        ++k;
    }
    if (_done)
        _done();
}

} // namespace stagekit
