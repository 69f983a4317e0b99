#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Turns a sound file's bytes into mono 16-bit samples at a chosen rate, ready to be mixed:
// MPEG audio (the package's ".mp3" notes) through libmpg123, RIFF WAVE through SDL. Stereo
// files are mixed down, other rates resampled. Safe on any thread, several at once.
namespace sample_decoder {

// Empty when the bytes are no sound it knows, hold no samples, or `sampleRate` is not positive.
std::vector<int16_t> decodeMono(const unsigned char* bytes, std::size_t size, int sampleRate);

} // namespace sample_decoder
