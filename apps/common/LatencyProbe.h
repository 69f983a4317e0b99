#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stagekit {
class SdlRunner;
class SdlTapInjector;
} // namespace stagekit

// Measures how long a tap takes to reach the mixer: from the moment a finger event enters the
// input queue to the end of the audio callback that first mixes the note it plays, plus the
// master bus's look-ahead, which every note waits before it leaves the mixer. The taps
// are simulated: the SDL backend's tap injector pushes finger events onto the given points at
// random moments, as a touch screen would, and the runner's loop picks them up. Without points the
// app taps itself (the game's bot) and stamps each touch with noteTouch. The mixer's post-mix hook
// stamps each callback; a note counts as mixed by the first callback that starts at or after the
// frame count read right after the note was started.
class LatencyProbe {
public:
    using Clock = std::chrono::steady_clock;

    struct Result {
        std::string audioDriver;
        int sampleRate = 0;
        int bufferFrames = 0;
        double bufferMs = 0.0;
        double lookAheadMs = 0.0; // counted in every figure from touch to mix
        int taps = 0;
        int measured = 0;
        // A mixer callback ran between starting a note and reading the frame count: the
        // measure may be one buffer long; kept, as an upper bound.
        int ambiguous = 0;
        double minMs = 0, medianMs = 0, maxMs = 0;
        // Input queue to note started (the loop's part), note started to mixed (the mixer's).
        double inputMedianMs = 0, inputMaxMs = 0;
        double mixMedianMs = 0, mixMaxMs = 0;
        double frameMedianMs = 0, frameMaxMs = 0;
        int callbacks = 0;
        // Callbacks that came more than one and a half buffers after the previous one: the
        // device probably ran dry (an underrun).
        int lateCallbacks = 0;
        double maxCallbackGapMs = 0;
    };

    // `points` are the window fractions (0..1, y down) to tap; `seed` makes the moments and
    // keys repeatable. No points: `taps` touches of the app's own, given half a minute more
    // than a tap a second to come.
    LatencyProbe(std::vector<std::pair<float, float>> points, int taps, uint32_t seed);
    ~LatencyProbe();

    // Starts listening to the mixer and pushing taps into `runner`'s loop. False when the
    // audio device is closed. Also false with no points and no taps to wait for.
    bool start(stagekit::SdlRunner& runner);
    // A touch of the app's own has just begun: the next note started in this frame is its.
    void noteTouch();
    // The app's loop reports how long each frame step took (input waits behind it).
    void onFrame(double milliseconds);
    // Wraps the starting of a note for the tap being handled.
    void playNote(const std::function<void()>& play);
    // All taps pushed and every measured note mixed (or given up on).
    bool isDone() const;
    Result finish();

    static std::string format(const Result& result);

private:
    struct Sample {
        Clock::time_point input;   // pushed into the queue
        Clock::time_point started; // the note was started
        uint64_t firstFrame = 0;   // the first mixer frame the note can be in
        bool ambiguous = false;
        bool mixed = false;
        Clock::time_point mixedAt;
    };

    void onMix(int frames);

    int _taps;
    std::unique_ptr<stagekit::SdlTapInjector> _injector; // null without points
    int _listener = 0;

    mutable std::mutex _mutex;
    std::vector<Clock::time_point> _pushed; // by tap number
    bool _injectorDone = false;
    std::vector<Sample> _samples;
    int _currentTap = -1;
    Clock::time_point _lastCallback;
    bool _haveCallback = false;
    int _callbacks = 0;
    int _late = 0;
    double _maxGapMs = 0;
    Clock::time_point _deadline;
    std::vector<double> _frames; // main thread only
};
