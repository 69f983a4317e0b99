#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct mpg123_handle_struct;

// Turns a sound file's bytes into mono 16-bit samples at a chosen rate, ready to be mixed:
// MPEG audio (the package's ".mp3" notes) through libmpg123, RIFF WAVE through SDL. Stereo
// files are mixed down, other rates resampled, and the silent tail cut off: a note rings out
// below hearing long before its file ends, and every key's sample stays in memory while the
// game runs. Safe on any thread, several at once, each with a scratch of its own.

namespace sample_decoder {

// The level at and above which a sample is heard: about -70 dBFS.
constexpr int kSilenceLevel = 10;
// The fade over what follows the last heard sample, so that the cut makes no step.
constexpr double kTailFadeSeconds = 0.005;

// What one decoding thread reuses from sound to sound: the buffer decoding fills and the MPEG
// decoder. Made once, they stay where they are in memory, so that the samples kept lie packed
// together instead of among the holes that each sound's freed buffers would leave.
struct Scratch {
    Scratch() = default;
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::vector<uint8_t> bytes;
    mpg123_handle_struct* mpeg = nullptr;
};

// Empty when the bytes are no sound it knows, hold no samples, or `sampleRate` is not
// positive. The samples take exactly the memory they need.
std::vector<int16_t> decodeMono(const unsigned char* bytes, std::size_t size, int sampleRate,
                                Scratch& scratch);
std::vector<int16_t> decodeMono(const unsigned char* bytes, std::size_t size, int sampleRate);

// Ends `samples` kTailFadeSeconds after the last one at or above kSilenceLevel, fading the
// samples in between to nothing; every sample up to that last one stays as it was. Silence
// throughout keeps only the fade's length of it, still a sound that plays. Frees what was cut.
void trimSilentTail(std::vector<int16_t>& samples, int sampleRate);

} // namespace sample_decoder
