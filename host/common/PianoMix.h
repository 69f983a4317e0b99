#pragma once

// How the hosts' pianos mix their voices, the same on the desktop and in a browser: each
// voice's level, the headroom that keeps chords from piling up, where a key sits between the
// speakers and how a stolen voice gives way. Levels are linear gains on samples whose full
// scale is 1; the figures were set by recording whole runs (make sound-check).
namespace piano_mix {

// One voice alone, before the headroom: the package's samples peak near full scale, so a
// single note, panned, peaks about 6 dB down, and a whole run lands near -16 LUFS integrated.
constexpr float kNoteGain = 0.8f;
// A voice counts fully when it starts and less as it rings: a piano note's level falls by
// about this time constant, so a bar of fresh notes needs headroom and old tails do not.
constexpr float kVoiceWeightSeconds = 0.4f;
// The headroom gain falls this fast when notes pile up (the limiter takes the first peaks)
// and comes back this slowly, so that no step is heard.
constexpr float kHeadroomAttackSeconds = 0.01f;
constexpr float kHeadroomReleaseSeconds = 0.3f;
// A stolen voice fades out over this long instead of stopping at once (a click).
constexpr float kStealFadeSeconds = 0.005f;
// The lowest and highest keys sit this far from the centre, of -1 (left) to 1 (right): the
// width of a piano heard from the player's seat, narrow enough that mono loses nothing.
constexpr float kPanWidth = 0.7f;

// How much a voice `ageSeconds` old counts among the sounding voices: 1 at its start.
float voiceWeight(double ageSeconds);
// Every voice's gain while `soundingVoices` (weighted) sound: the sum of uncorrelated voices
// grows with the square root of their number, so each gives way by it; 1 up to one voice.
float headroomGain(float soundingVoices);
// Where `key` (0 the lowest A, 87 the highest C) sits: -kPanWidth to kPanWidth.
float panOf(int key);

// The left and right gains of a mono voice at `pan` (-1 to 1): constant power, as WebAudio's
// stereo panner does, so a key sounds as loud wherever it sits.
struct Gains {
    float left;
    float right;
};
Gains panGains(float pan);

} // namespace piano_mix
