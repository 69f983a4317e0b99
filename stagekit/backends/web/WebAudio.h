#pragma once

#include <string>

namespace stagekit {

// The page's WebAudio voices (library_stagekit_web.js), shared by the sound effects backend and
// the web host's note player, as the desktop's SDL2_mixer channels are: one pool of
// kMaxVoices; a new voice takes a free one or, when all are busy, the one that started
// longest ago; notes keep to kNoteVoices of their own so that effects always find one.
// Sounds are files of the page's file system, decoded by the browser once and kept by path.
// The context starts at the first tap or key when the browser allows no sound before one.
namespace web_audio {

constexpr int kMaxVoices = 32;
constexpr int kNoteVoices = 24;

enum class Group { EFFECTS = 0, NOTES = 1 };

// Starts decoding; returns at once.
void preload(const std::string& path);
// Whether decoding has ended (well or not).
bool isDecoded(const std::string& path);
// Returns a voice id, 0 when the file is missing or does not decode. A sound still decoding
// starts once it is decoded. `pitch` changes the speed (and length), `pan` -1 (left) to 1.
unsigned play(Group group, const std::string& path, bool loop, float pitch, float pan, float gain);
// A number for the sound of `path`, from 0, that plays it without its path crossing over to
// the page again: what a tap plays. Starts decoding it; a path keeps its number.
int numberOf(const std::string& path);
// As `play`, by that number, once, at its own pitch.
unsigned play(Group group, int sound, float gain, float pan);
// How a group's voices leave each other room: each gives way by the square root of how many
// sound, a voice counting exp(-age / voiceWeightSeconds); the gain falls and comes back with
// the attack and release time constants. A voice that gives way to a new one fades out over
// stealFadeSeconds. Without it a group's voices keep their gains.
struct Headroom {
    float voiceWeightSeconds;
    float attackSeconds;
    float releaseSeconds;
    float stealFadeSeconds;
};
void setHeadroom(Group group, const Headroom& headroom);
void stop(unsigned voice);
bool isPlaying(unsigned voice);
void stopAll(Group group);
// 0 (silent) to 2 (twice as loud as the files), for every voice of the group, playing or to
// come. The page's master bus limits the peaks, after the groups meet, below full scale.
void setVolume(Group group, float volume);

void playMusic(const std::string& path, bool loop);
void stopMusic();
void pauseMusic();
void resumeMusic();

// Stops everything and forgets the decoded sounds.
void end();

} // namespace web_audio
} // namespace stagekit
