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

// Measures how long a tap takes to reach the mixer: from the moment its finger event enters
// SDL's input queue (so the time it waits there for the loop counts, as a real touch's would)
// to the end of the audio callback that first mixes the note it plays, plus the master bus's
// look-ahead, which every note waits before it leaves the mixer. The taps are simulated: the
// SDL backend's tap injector pushes finger events at random moments, as a touch screen would,
// onto the given points or, without points, wherever the app aims it (a game aims at its next
// tile after every frame); the runner's loop picks them up like any finger. The mixer's
// post-mix hook stamps each callback; a note counts as mixed by the first callback that starts
// at or after the frame count read right after the note was started.
class LatencyProbe {
public:
    using Clock = std::chrono::steady_clock;

    // A spread of measures, in milliseconds; p99 is the measure 99 % of them do not exceed
    // (nearest rank).
    struct Spread {
        double min = 0, median = 0, p99 = 0, max = 0;
    };
    static Spread spread(std::vector<double> values);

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
        Spread total;
        // Queue to note started (the loop's part), note started to mixed (the mixer's).
        Spread input, mix;
        Spread frame;
        int callbacks = 0;
        // Callbacks that came more than one and a half buffers after the previous one: the
        // device probably ran dry (an underrun).
        int lateCallbacks = 0;
        double maxCallbackGapMs = 0;
    };

    // `points` are the window fractions (0..1, y down) to tap; none: the app aims each tap.
    // `seed` makes the moments and points repeatable.
    LatencyProbe(std::vector<std::pair<float, float>> points, int taps, uint32_t seed);
    ~LatencyProbe();

    // Starts listening to the mixer and pushing taps into `runner`'s loop. False when the
    // audio device is closed, or with no taps to make.
    bool start(stagekit::SdlRunner& runner);
    // Without points: where the next tap goes (window fractions, 0..1, y down) and what is
    // there, tapped once; 0 for nothing to tap now.
    void aim(float x, float y, uint64_t target);
    // The app's loop reports how long each frame step took (input waits behind it).
    void onFrame(double milliseconds);
    // Wraps the starting of a note for the tap being handled.
    void playNote(const std::function<void()>& play);
    // All taps pushed and every measured note mixed (or given up on).
    bool isDone() const;
    Result finish();

    static std::string format(const Result& result);

    // The probe's bookkeeping, on clock values given (start and playNote read the real ones):
    // tap `tap`'s event entered the queue at `when` (the injecting thread); the loop hands it
    // to the view (main thread); a note was started at `started` for the tap being handled,
    // the mixer having mixed `before` frames before and `after` after starting it (main
    // thread); a mixer callback of `frames` frames up to `end` ended at `now` (audio thread).
    void onPushed(int tap, Clock::time_point when);
    void onHandling(int tap) { _currentTap = tap; }
    void onNoteStarted(Clock::time_point started, uint64_t before, uint64_t after);
    void onMixed(uint64_t end, int frames, int sampleRate, Clock::time_point now);
    // The figures so far, the audio device's part left out.
    Result summary(double lookAheadMs) const;

private:
    struct Sample {
        Clock::time_point input;   // entered the queue
        Clock::time_point started; // the note was started
        uint64_t firstFrame = 0;   // the first mixer frame the note can be in
        bool ambiguous = false;
        bool mixed = false;
        Clock::time_point mixedAt;
    };

    int _taps;
    std::unique_ptr<stagekit::SdlTapInjector> _injector;
    int _listener = 0;

    mutable std::mutex _mutex;
    std::vector<Clock::time_point> _pushed; // by tap number
    bool _injectorDone = false;
    std::vector<Sample> _samples;
    int _currentTap = -1; // main thread only
    Clock::time_point _lastCallback;
    bool _haveCallback = false;
    int _callbacks = 0;
    int _late = 0;
    double _maxGapMs = 0;
    Clock::time_point _deadline = Clock::time_point::max();
    std::vector<double> _frames; // main thread only
};
