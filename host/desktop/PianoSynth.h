#pragma once

#include <cstdint>
#include <vector>

// A piano-like tone for a key, used while the package has no recorded sample for it: a few
// slightly inharmonic partials, each from two strings a hair apart, struck with a short
// hammer noise, a fast attack and a two-stage decay that is quicker for higher notes.
namespace piano_synth {

constexpr float kNoteSeconds = 1.5f;

// Mono 16-bit samples of `key` (0 = the lowest A, see PianoKeys) at `sampleRate`, peaking at
// about 60 % of full scale so that chords have room, and ending in silence.
std::vector<int16_t> render(int key, int sampleRate, float seconds = kNoteSeconds);

// A RIFF WAVE file of mono 16-bit samples.
std::vector<uint8_t> encodeWav(const std::vector<int16_t>& samples, int sampleRate);

} // namespace piano_synth
