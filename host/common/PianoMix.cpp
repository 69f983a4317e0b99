/*
 * Stateless formulas for voice levels and stereo placement.
 */
#include "host/common/PianoMix.h"

#include "host/common/PianoKeys.h"

#include <algorithm>
#include <cmath>

namespace piano_mix {

// At 0.4 s a voice counts about 0.37.
float voiceWeight(double ageSeconds) {
    return ageSeconds > 0.0 ? static_cast<float>(std::exp(-ageSeconds / kVoiceWeightSeconds))
                            : 1.0f;
}

// Four full voices get a gain of 0.5 each.
float headroomGain(float soundingVoices) {
    return soundingVoices > 1.0f ? 1.0f / std::sqrt(soundingVoices) : 1.0f;
}

float panOf(int key) {
    const float middle = (piano_keys::kKeyCount - 1) / 2.0f;
    // Keys outside the piano take the nearest end's place.
    const float k = std::clamp(static_cast<float>(key), 0.0f, piano_keys::kKeyCount - 1.0f);
    return kPanWidth * (k - middle) / middle;
}

Gains panGains(float pan) {
    // Clamping would let NaN through, so it becomes the centre.
    const float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    // Pan 0 gives 45 degrees, so both gains are about 0.707.
    const float angle = (p + 1.0f) * static_cast<float>(M_PI) / 4.0f;
    return Gains{std::cos(angle), std::sin(angle)};
}

} // namespace piano_mix
