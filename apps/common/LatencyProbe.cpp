/*
 * Times simulated taps by joining three stamps for each: when its event was pushed, when its note
 * was started and when the mixer callback that first covers the note ended. The injector's
 * callbacks and playNote supply the first two on the way in, the post-mix listener supplies the
 * last, and summary turns the joined samples into spreads. State that several threads touch sits
 * behind _mutex, while the tap being handled and the frame times stay with the main thread. start
 * comes first, then the app's frames until isDone, then finish, which ends the injector and drops
 * the listener before it reads the figures.
 */
#include "apps/common/LatencyProbe.h"

#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/backends/sdl2/SdlTapInjector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using stagekit::SdlAudio;
using stagekit::SdlTapInjector;

namespace {

// Notes still on their way to the mixer once every tap is pushed get this long.
constexpr auto kLastNoteWait = std::chrono::milliseconds(500);

// Keeps the fraction: 1500 microseconds give 1.5, not 1.
double ms(LatencyProbe::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

LatencyProbe::Spread LatencyProbe::spread(std::vector<double> values) {
    Spread s;
    // With no values the spread stays all zeros; front() and back() need at least one element.
    if (values.empty())
        return s;
    // The values came in by copy, so sorting them leaves the caller's order alone, as summary
    // needs for _frames.
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.min = values.front();
    s.max = values.back();
    // An even count averages the two middle values: 1, 2, 3, 10 give 2.5.
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // Ranks count from 1: 150 values give ceil(148.5) = 149, so index 148. Below 100 values the
    // rank is n itself and p99 equals the maximum.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n)));
    s.p99 = values[std::clamp<std::size_t>(rank, 1, n) - 1];
    return s;
}

LatencyProbe::LatencyProbe(std::vector<std::pair<float, float>> points, int taps, uint32_t seed)
    : _taps(taps), _injector(std::make_unique<SdlTapInjector>(std::move(points), taps, seed)) {}

// The injector's callbacks and the listener both capture this, so both must be gone before the
// members are. After finish the listener is 0 and is not removed a second time.
LatencyProbe::~LatencyProbe() {
    _injector.reset();
    if (_listener)
        SdlAudio::removePostMixListener(_listener);
}

bool LatencyProbe::start(stagekit::SdlRunner& runner) {
    if (!SdlAudio::isOpen() || _taps <= 0)
        return false;
    // The listener is in place before the injector starts, so the mixer is already watched when
    // the first tap is pushed.
    _listener = SdlAudio::addPostMixListener([this](const int16_t*, int frames, int) {
        onMixed(SdlAudio::mixedFrames(), frames, SdlAudio::sampleRate(), Clock::now());
    });
    {
        // Aimed taps wait for their targets: a run that ends early (the game over) gets half a
        // minute more than a tap a second.
        std::lock_guard<std::mutex> lock(_mutex);
        // Ten taps get 40 seconds.
        _deadline = Clock::now() + std::chrono::seconds(30 + _taps);
    }
    _injector->start(
        runner, [this](int tap, Clock::time_point when) { onPushed(tap, when); },
        [this](int tap) { onHandling(tap); },
        [this] {
            std::lock_guard<std::mutex> lock(_mutex);
            _injectorDone = true;
            // Taking the minimum means the wait for the last notes can only bring the deadline
            // forward, never extend it.
            _deadline = std::min(_deadline, Clock::now() + kLastNoteWait);
        });
    return _listener != 0;
}

void LatencyProbe::aim(float x, float y, uint64_t target) {
    _injector->aim(x, y, target);
}

void LatencyProbe::onFrame(double milliseconds) {
    _frames.push_back(milliseconds);
}

void LatencyProbe::playNote(const std::function<void()>& play) {
    if (_currentTap < 0) {
        play(); // not one of ours
        return;
    }
    // The two readings of mixedFrames bracket play(): if they differ, a callback ran in between
    // and may already have taken the note.
    const uint64_t before = SdlAudio::mixedFrames();
    play();
    // Stamped after play() returns, so the time spent inside it counts in the queue-to-play part.
    const Clock::time_point started = Clock::now();
    onNoteStarted(started, before, SdlAudio::mixedFrames());
}

void LatencyProbe::onPushed(int tap, Clock::time_point when) {
    if (tap < 0)
        return;
    std::lock_guard<std::mutex> lock(_mutex);
    // A tap number past the end grows the list; numbers skipped on the way hold a default time
    // point until their own push arrives.
    if (static_cast<std::size_t>(tap) >= _pushed.size())
        _pushed.resize(static_cast<std::size_t>(tap) + 1);
    _pushed[static_cast<std::size_t>(tap)] = when;
}

void LatencyProbe::onNoteStarted(Clock::time_point started, uint64_t before, uint64_t after) {
    const int tap = _currentTap;
    // One note per tap: a tap that sets off more (a chord) is timed by its first.
    _currentTap = -1;
    std::lock_guard<std::mutex> lock(_mutex);
    // Without a push time there is nothing to measure from, so the note is dropped.
    if (tap < 0 || tap >= static_cast<int>(_pushed.size()))
        return;
    Sample sample;
    sample.input = _pushed[static_cast<std::size_t>(tap)];
    sample.started = started;
    sample.firstFrame = after;
    sample.ambiguous = after != before;
    _samples.push_back(sample);
}

void LatencyProbe::onMixed(uint64_t end, int frames, int sampleRate, Clock::time_point now) {
    // The callback covered the frames from start up to, but not including, end.
    const uint64_t start = end - static_cast<uint64_t>(frames);
    std::lock_guard<std::mutex> lock(_mutex);
    ++_callbacks;
    if (_haveCallback && sampleRate > 0) {
        const double gap = ms(now - _lastCallback);
        _maxGapMs = std::max(_maxGapMs, gap);
        // With 256 frames at 48000 Hz a buffer lasts 5.33 ms, so a gap above 8 ms counts as late.
        if (gap > 1.5 * 1000.0 * frames / sampleRate)
            ++_late;
    }
    _lastCallback = now;
    _haveCallback = true;
    // A note started at frame count 1024 is not credited to the block 768 to 1024 but to the next
    // one, 1024 to 1280. The mixed flag keeps that first stamp from being overwritten by later
    // callbacks.
    for (Sample& s : _samples)
        if (!s.mixed && start >= s.firstFrame) {
            s.mixed = true;
            s.mixedAt = now;
        }
}

bool LatencyProbe::isDone() const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (Clock::now() > _deadline)
        return true;
    // A tap that never started a note keeps the sample count short, and the probe then ends by the
    // deadline.
    if (!_injectorDone || static_cast<int>(_samples.size()) < _taps)
        return false;
    return std::all_of(_samples.begin(), _samples.end(), [](const Sample& s) { return s.mixed; });
}

LatencyProbe::Result LatencyProbe::summary(double lookAheadMs) const {
    Result r;
    r.lookAheadMs = lookAheadMs;
    std::lock_guard<std::mutex> lock(_mutex);
    r.taps = static_cast<int>(_pushed.size());
    std::vector<double> total, input, mix;
    for (const Sample& s : _samples) {
        if (!s.mixed)
            continue;
        // The look-ahead goes into total and mix but not input, so each sample's total is the sum
        // of its parts: pushed at 0, started at 3 and mixed at 7 ms with 2 ms look-ahead give 3 +
        // 6 = 9.
        total.push_back(ms(s.mixedAt - s.input) + lookAheadMs);
        input.push_back(ms(s.started - s.input));
        mix.push_back(ms(s.mixedAt - s.started) + lookAheadMs);
        if (s.ambiguous)
            ++r.ambiguous;
    }
    r.measured = static_cast<int>(total.size());
    r.total = spread(std::move(total));
    r.input = spread(std::move(input));
    r.mix = spread(std::move(mix));
    r.frame = spread(_frames);
    r.callbacks = _callbacks;
    r.lateCallbacks = _late;
    r.maxCallbackGapMs = _maxGapMs;
    return r;
}

LatencyProbe::Result LatencyProbe::finish() {
    _injector->finish();
    if (_listener) {
        SdlAudio::removePostMixListener(_listener);
        // Cleared so that the destructor does not remove the listener again.
        _listener = 0;
    }
    const int rate = SdlAudio::sampleRate();
    // 96 frames at 48000 Hz are 2 ms; a rate of 0 would divide by zero, so it gives 0.
    Result r = summary(rate > 0 ? 1000.0 * SdlAudio::latencyFrames() / rate : 0.0);
    r.audioDriver = SdlAudio::driverName();
    r.sampleRate = rate;
    r.bufferFrames = SdlAudio::bufferFrames();
    r.bufferMs = rate > 0 ? 1000.0 * r.bufferFrames / rate : 0.0;
    return r;
}

std::string LatencyProbe::format(const Result& r) {
    // The measured count is tested because an empty spread is all zeros and would otherwise meet
    // the goal.
    const bool met =
        r.measured > 0 && r.total.p99 <= 5.0 && r.total.max <= 10.0 && r.lateCallbacks == 0;
    char text[1280];
    std::snprintf(text, sizeof text,
                  "latency probe: touch (the event entering the queue) to first mix of the note\n"
                  "  audio driver      %s, %d Hz\n"
                  "  mixer buffer      %d frames (%.2f ms), limiter look-ahead %.2f ms\n"
                  "  taps              %d pushed, %d measured (%d may be one buffer long)\n"
                  "  touch to mix      min %.2f ms, median %.2f ms, p99 %.2f ms, max %.2f ms\n"
                  "    queue to play   median %.2f ms, p99 %.2f ms, max %.2f ms\n"
                  "    play to mix     median %.2f ms, p99 %.2f ms, max %.2f ms\n"
                  "  frame step        median %.2f ms, p99 %.2f ms, max %.2f ms\n"
                  "  mixer callbacks   %d, late (likely underruns) %d, longest gap %.2f ms\n"
                  "  goal (p99 <= 5 ms, max <= 10 ms, no underruns): %s\n",
                  r.audioDriver.c_str(), r.sampleRate, r.bufferFrames, r.bufferMs, r.lookAheadMs,
                  r.taps, r.measured, r.ambiguous, r.total.min, r.total.median, r.total.p99,
                  r.total.max, r.input.median, r.input.p99, r.input.max, r.mix.median, r.mix.p99,
                  r.mix.max, r.frame.median, r.frame.p99, r.frame.max, r.callbacks, r.lateCallbacks,
                  r.maxCallbackGapMs, met ? "met" : "missed");
    return text;
}
