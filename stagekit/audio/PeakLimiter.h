#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stagekit {

// A look-ahead peak limiter for interleaved float samples (full scale is 1.0). Every frame
// leaves `lookAheadFrames` later, and the gain that meets a peak has already been lowered
// along a ramp as long as the look-ahead, so no output sample exceeds the ceiling and no gain
// step is heard. The gain comes back up with the release time constant. The channels of a
// frame share one gain, so the stereo image does not wander.
class PeakLimiter {
public:
    struct Settings {
        int channels = 2;
        int sampleRate = 44100;
        // Highest output sample (linear); 0.84 is -1.5 dBFS, which leaves room for the peaks
        // a converter finds between samples.
        float ceiling = 0.84f;
        // Delay the limiter adds to the mix; a tap's note is this much later.
        float lookAheadSeconds = 0.0015f;
        float releaseSeconds = 0.08f;
    };

    explicit PeakLimiter(const Settings& settings);

    // Limits `frames` frames in place; the output is the input of lookAheadFrames() earlier.
    void process(float* samples, int frames);
    int lookAheadFrames() const { return _lookAhead; }
    // The gain now (1: not limiting), and the lowest one since the last reset.
    float gain() const { return _smoothed; }
    float lowestGain() const { return _lowest; }
    void resetLowestGain() { _lowest = 1.0f; }

private:
    // The gain a frame needs so that its loudest channel stays at the ceiling.
    float neededGain(const float* frame) const;

    int _channels;
    float _ceiling;
    int _lookAhead;
    float _release; // per-frame step of the gain's return towards 1
    // Rings: the gains the last lookAhead + 1 frames need; the last lookAhead frames, delayed,
    // and the held gains whose mean is applied to them.
    std::vector<float> _needed;
    std::vector<float> _delay;
    std::vector<float> _held;
    std::size_t _count = 0;
    double _heldSum = 0.0;
    float _released = 1.0f;
    float _smoothed = 1.0f;
    float _lowest = 1.0f;
};

} // namespace stagekit
