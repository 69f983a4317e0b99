/*
 * Builds a struck-string tone by adding decaying sine partials and a noise burst in a buffer of
 * doubles, then shapes its ends and scales it to 16 bits. The scaling comes last because the sum
 * has no fixed range until every part is in. A separate encoder wraps such samples in a WAVE
 * header, byte by byte, so its output does not depend on the machine's byte order.
 */
#include "host/desktop/PianoSynth.h"

#include "host/common/PianoKeys.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace piano_synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAttackSeconds = 0.004;
constexpr double kReleaseSeconds = 0.08;
constexpr double kHammerSeconds = 0.012;
constexpr double kPeak = 0.6;
constexpr int kMaxPartials = 8;

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

// A rate or length of zero or less gives an empty result. At 44100 Hz the default 1.5 seconds make
// 66150 samples.
std::vector<int16_t> render(int key, int sampleRate, float seconds) {
    const std::size_t count =
        sampleRate > 0 && seconds > 0 ? static_cast<std::size_t>(seconds * sampleRate) : 0;
    std::vector<double> mix(count, 0.0);
    if (count == 0)
        return {};

    const double f0 = piano_keys::frequencyOf(key);
    const double nyquist = sampleRate * 0.5;
    // Stiffer strings higher up: the partials spread a little more.
    const double inharmonicity = 0.00008 * std::pow(2.0, (key - 48) / 24.0);
    // Higher notes ring shorter.
    const double decayScale = 0.55 + f0 / 900.0;

    for (int n = 1; n <= kMaxPartials; ++n) {
        const double fn = n * f0 * std::sqrt(1.0 + inharmonicity * n * n);
        // Partials close to or above half the sample rate would fold back as false tones. The
        // frequency rises with n, so the first one too high ends the loop; at 44100 Hz the limit
        // is 19845 Hz.
        if (fn >= nyquist * 0.9)
            break;
        // Brighter low notes, a softer top; the hammer's strike point damps the 7th.
        double amplitude = 1.0 / std::pow(n, 1.25);
        if (n == 7)
            amplitude *= 0.3;
        const double fastRate = (4.0 + 1.5 * n) * decayScale;
        const double slowRate = (0.7 + 0.35 * n) * decayScale;
        // The decay per sample is a constant factor, so the exponential is computed once per
        // partial and the inner loop only multiplies.
        const double fastGain = std::exp(-fastRate / sampleRate);
        const double slowGain = std::exp(-slowRate / sampleRate);
        // Two strings of the key, a fraction of a cent apart, beat slowly against each other.
        for (double detune : {0.9997, 1.0003}) {
            // The pair lies 0.0006 of the frequency apart: a partial at 1000 Hz beats 0.6 times a
            // second.
            const double step = 2.0 * kPi * fn * detune / sampleRate;
            const std::complex<double> rotation(std::cos(step), std::sin(step));
            // Turning a unit phasor replaces a sine call per sample. It starts at angle 0, so its
            // imaginary part, the sine, starts at zero.
            std::complex<double> phasor(1.0, 0.0);
            double fast = 0.6 * amplitude, slow = 0.4 * amplitude;
            for (std::size_t i = 0; i < count; ++i) {
                mix[i] += phasor.imag() * (fast + slow);
                phasor *= rotation;
                fast *= fastGain;
                slow *= slowGain;
                // Keep the phasor on the unit circle over the long run.
                if ((i & 1023) == 1023)
                    phasor /= std::abs(phasor);
            }
        }
    }

    // The felt hammer: a short burst of low-passed noise.
    const std::size_t hammer =
        std::min(count, static_cast<std::size_t>(kHammerSeconds * sampleRate));
    // Seeded by the key alone, so a key renders to the same samples each time.
    uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(key);
    double lowPass = 0.0;
    for (std::size_t i = 0; i < hammer; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits, divided by 2^23 and less 1, lie from -1 up to just under 1.
        const double noise = (static_cast<double>(seed >> 8) / 8388608.0) - 1.0;
        lowPass += 0.25 * (noise - lowPass);
        mix[i] += 0.15 * lowPass * (1.0 - static_cast<double>(i) / hammer);
    }

    // Attack and release ramps, then scale to the peak.
    const std::size_t attack =
        std::min(count, static_cast<std::size_t>(kAttackSeconds * sampleRate));
    const std::size_t release =
        std::min(count, static_cast<std::size_t>(kReleaseSeconds * sampleRate));
    for (std::size_t i = 0; i < attack; ++i)
        mix[i] *= static_cast<double>(i) / attack;
    // Counted back from the end, so the last sample is exactly zero. In a note shorter than both
    // ramps they overlap and multiply.
    for (std::size_t i = 0; i < release; ++i)
        mix[count - 1 - i] *= static_cast<double>(i) / release;
    double peak = 0.0;
    for (double v : mix)
        peak = std::max(peak, std::fabs(v));
    // Measured after the ramps, so the loudest sample lands at about 19660 whatever the key. An
    // all-zero buffer gets gain 0 instead of a division by zero.
    const double gain = peak > 0.0 ? kPeak * 32767.0 / peak : 0.0;

    std::vector<int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(std::clamp(mix[i] * gain, -32767.0, 32767.0)));
    return samples;
}

std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * sizeof(int16_t));
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36.
    putU32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putU32(out, 16);
    putU16(out, 1); // PCM
    putU16(out, 1); // mono
    putU32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second, two for each mono sample: 88200 at 44100 Hz.
    putU32(out, static_cast<uint32_t>(sampleRate) * 2);
    putU16(out, 2);
    putU16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putU32(out, dataBytes);
    for (int16_t s : samples)
        putU16(out, static_cast<uint16_t>(s));
    return out;
}

} // namespace piano_synth
