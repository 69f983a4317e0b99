#include "apps/common/LatencyProbe.h"

#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/backends/sdl2/SdlTapInjector.h"

#include <algorithm>
#include <cstdio>

using stagekit::SdlAudio;
using stagekit::SdlTapInjector;

namespace {

double ms(LatencyProbe::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

LatencyProbe::LatencyProbe(std::vector<std::pair<float, float>> points, int taps, uint32_t seed)
    : _taps(taps) {
    if (!points.empty())
        _injector = std::make_unique<SdlTapInjector>(std::move(points), taps, seed);
}

LatencyProbe::~LatencyProbe() {
    _injector.reset();
    if (_listener)
        SdlAudio::removePostMixListener(_listener);
}

bool LatencyProbe::start(stagekit::SdlRunner& runner) {
    if (!SdlAudio::isOpen() || (!_injector && _taps <= 0))
        return false;
    _listener =
        SdlAudio::addPostMixListener([this](const int16_t*, int frames, int) { onMix(frames); });
    if (_injector) {
        _injector->start(
            runner,
            [this](int, Clock::time_point when) {
                std::lock_guard<std::mutex> lock(_mutex);
                _pushed.push_back(when);
            },
            [this](int tap) { _currentTap = tap; },
            [this] {
                std::lock_guard<std::mutex> lock(_mutex);
                _injectorDone = true;
                // Notes still on their way to the mixer get this long.
                _deadline = Clock::now() + std::chrono::milliseconds(500);
            });
    } else {
        std::lock_guard<std::mutex> lock(_mutex);
        _injectorDone = true;
        _deadline = Clock::now() + std::chrono::seconds(30 + _taps);
    }
    return _listener != 0;
}

void LatencyProbe::noteTouch() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (static_cast<int>(_pushed.size()) >= _taps)
        return;
    const Clock::time_point now = Clock::now();
    _pushed.push_back(now);
    _currentTap = static_cast<int>(_pushed.size()) - 1;
    // A touch that plays no note (the start tile) is not waited for.
    if (static_cast<int>(_pushed.size()) == _taps)
        _deadline = std::min(_deadline, now + std::chrono::milliseconds(500));
}

void LatencyProbe::onFrame(double milliseconds) {
    _frames.push_back(milliseconds);
    // A touch of the app's own that started no note in its frame (a tile already sounding,
    // a wrong cell) must not lend its moment to a later note.
    if (!_injector)
        _currentTap = -1;
}

void LatencyProbe::playNote(const std::function<void()>& play) {
    const int tap = _currentTap;
    _currentTap = -1;
    if (tap < 0) {
        play(); // not one of ours
        return;
    }
    const uint64_t before = SdlAudio::mixedFrames();
    play();
    const Clock::time_point started = Clock::now();
    const uint64_t after = SdlAudio::mixedFrames();
    std::lock_guard<std::mutex> lock(_mutex);
    if (tap >= static_cast<int>(_pushed.size()))
        return;
    Sample sample;
    sample.input = _pushed[static_cast<std::size_t>(tap)];
    sample.started = started;
    sample.firstFrame = after;
    sample.ambiguous = after != before;
    _samples.push_back(sample);
}

void LatencyProbe::onMix(int frames) {
    const Clock::time_point now = Clock::now();
    const uint64_t end = SdlAudio::mixedFrames();
    const uint64_t start = end - static_cast<uint64_t>(frames);
    std::lock_guard<std::mutex> lock(_mutex);
    ++_callbacks;
    const int rate = SdlAudio::sampleRate();
    if (_haveCallback && rate > 0) {
        const double gap = ms(now - _lastCallback);
        _maxGapMs = std::max(_maxGapMs, gap);
        if (gap > 1.5 * 1000.0 * frames / rate)
            ++_late;
    }
    _lastCallback = now;
    _haveCallback = true;
    for (Sample& s : _samples)
        if (!s.mixed && start >= s.firstFrame) {
            s.mixed = true;
            s.mixedAt = now;
        }
}

bool LatencyProbe::isDone() const {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_injectorDone)
        return false;
    if (Clock::now() > _deadline)
        return true;
    if (static_cast<int>(_samples.size()) < _taps)
        return false;
    return std::all_of(_samples.begin(), _samples.end(), [](const Sample& s) { return s.mixed; });
}

LatencyProbe::Result LatencyProbe::finish() {
    if (_injector)
        _injector->finish();
    if (_listener) {
        SdlAudio::removePostMixListener(_listener);
        _listener = 0;
    }
    Result r;
    r.audioDriver = SdlAudio::driverName();
    r.sampleRate = SdlAudio::sampleRate();
    r.bufferFrames = SdlAudio::bufferFrames();
    r.bufferMs = r.sampleRate > 0 ? 1000.0 * r.bufferFrames / r.sampleRate : 0.0;
    r.lookAheadMs = r.sampleRate > 0 ? 1000.0 * SdlAudio::latencyFrames() / r.sampleRate : 0.0;
    std::lock_guard<std::mutex> lock(_mutex);
    r.taps = static_cast<int>(_pushed.size());
    std::vector<double> total, input, mix;
    for (const Sample& s : _samples) {
        if (!s.mixed)
            continue;
        total.push_back(ms(s.mixedAt - s.input) + r.lookAheadMs);
        input.push_back(ms(s.started - s.input));
        mix.push_back(ms(s.mixedAt - s.started) + r.lookAheadMs);
        if (s.ambiguous)
            ++r.ambiguous;
    }
    r.measured = static_cast<int>(total.size());
    if (!total.empty()) {
        r.minMs = *std::min_element(total.begin(), total.end());
        r.maxMs = *std::max_element(total.begin(), total.end());
        r.medianMs = median(total);
        r.inputMedianMs = median(input);
        r.inputMaxMs = *std::max_element(input.begin(), input.end());
        r.mixMedianMs = median(mix);
        r.mixMaxMs = *std::max_element(mix.begin(), mix.end());
    }
    if (!_frames.empty()) {
        r.frameMedianMs = median(_frames);
        r.frameMaxMs = *std::max_element(_frames.begin(), _frames.end());
    }
    r.callbacks = _callbacks;
    r.lateCallbacks = _late;
    r.maxCallbackGapMs = _maxGapMs;
    return r;
}

std::string LatencyProbe::format(const Result& r) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "latency probe: touch to first mix of the note\n"
                  "  audio driver      %s, %d Hz\n"
                  "  mixer buffer      %d frames (%.2f ms), limiter look-ahead %.2f ms\n"
                  "  taps              %d pushed, %d measured (%d may be one buffer long)\n"
                  "  touch to mix      min %.2f ms, median %.2f ms, max %.2f ms\n"
                  "    input to play   median %.2f ms, max %.2f ms\n"
                  "    play to mix     median %.2f ms, max %.2f ms\n"
                  "  frame step        median %.2f ms, max %.2f ms (input waits behind it)\n"
                  "  mixer callbacks   %d, late (likely underruns) %d, longest gap %.2f ms\n"
                  "  goal (<= 10 ms, no underruns): %s\n",
                  r.audioDriver.c_str(), r.sampleRate, r.bufferFrames, r.bufferMs, r.lookAheadMs,
                  r.taps, r.measured, r.ambiguous, r.minMs, r.medianMs, r.maxMs, r.inputMedianMs,
                  r.inputMaxMs, r.mixMedianMs, r.mixMaxMs, r.frameMedianMs, r.frameMaxMs,
                  r.callbacks, r.lateCallbacks, r.maxCallbackGapMs,
                  r.measured > 0 && r.maxMs <= 10.0 && r.lateCallbacks == 0 ? "met" : "missed");
    return text;
}
