#include "stagekit/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace stagekit {

PeakLimiter::PeakLimiter(const Settings& settings)
    : _channels(std::max(1, settings.channels)), _ceiling(settings.ceiling),
      _lookAhead(std::max(
          1, static_cast<int>(std::lround(settings.lookAheadSeconds * settings.sampleRate)))),
      _release(1.0f -
               std::exp(-1.0f / std::max(1.0f, settings.releaseSeconds * settings.sampleRate))),
      _needed(static_cast<std::size_t>(_lookAhead + 1), 1.0f),
      _delay(static_cast<std::size_t>(_lookAhead * _channels), 0.0f),
      _held(static_cast<std::size_t>(_lookAhead), 1.0f), _heldSum(_lookAhead) {}

float PeakLimiter::neededGain(const float* frame) const {
    float peak = 0.0f;
    for (int c = 0; c < _channels; ++c)
        peak = std::max(peak, std::fabs(frame[c]));
    if (!(peak > _ceiling))
        return 1.0f;
    return _ceiling / peak;
}

void PeakLimiter::process(float* samples, int frames) {
    for (int f = 0; f < frames; ++f, ++_count) {
        float* frame = samples + static_cast<std::size_t>(f) * _channels;
        // NaN and infinities would poison every gain after them: they count as silence.
        for (int c = 0; c < _channels; ++c)
            if (!std::isfinite(frame[c]))
                frame[c] = 0.0f;
        _needed[_count % _needed.size()] = neededGain(frame);
        // The lowest gain any frame of the look-ahead needs holds for the frame leaving now,
        // released no faster than the release time.
        const float hold = *std::min_element(_needed.begin(), _needed.end());
        _released = std::min(hold, _released + (1.0f - _released) * _release);
        // The mean of the last lookAhead held gains is a ramp that reaches each peak's gain
        // by the time the peak leaves, and never exceeds it: every one of them held it.
        const std::size_t slot = _count % _held.size();
        _heldSum += _released - _held[slot];
        _held[slot] = _released;
        _smoothed = static_cast<float>(_heldSum / static_cast<double>(_held.size()));
        _lowest = std::min(_lowest, _smoothed);

        float* delayed = _delay.data() + slot * _channels;
        for (int c = 0; c < _channels; ++c) {
            const float out = std::clamp(delayed[c] * _smoothed, -_ceiling, _ceiling);
            delayed[c] = frame[c];
            frame[c] = out;
        }
    }
}

} // namespace stagekit
