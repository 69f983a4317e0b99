/*
 * Forwards each call to the page's JavaScript through the C functions declared below, turning
 * strings into C strings and groups and flags into ints on the way. Voice ids are made on this
 * side and handed over with the sound; the page's answer only decides whether the caller gets that
 * id or 0. The id counter is the only state kept here.
 */
#include "stagekit/backends/web/WebAudio.h"

extern "C" {
void stagekitAudio_preload(const char* path);
int stagekitAudio_isDecoded(const char* path);
int stagekitAudio_play(unsigned id, const char* path, int group, int loop, float pitch, float pan,
                       float gain);
int stagekitAudio_number(const char* path);
int stagekitAudio_playNumber(unsigned id, int number, int group, float gain, float pan);
void stagekitAudio_setHeadroom(int group, float weight, float attack, float release, float fade);
void stagekitAudio_stop(unsigned id);
int stagekitAudio_isPlaying(unsigned id);
void stagekitAudio_stopGroup(int group);
void stagekitAudio_setGroupVolume(int group, float volume);
int stagekitAudio_playMusic(const char* path, int loop);
void stagekitAudio_musicControl(int what);
void stagekitAudio_end();
}

namespace stagekit {
namespace web_audio {

namespace {

// Starts at 1, since 0 tells callers that no voice was started.
unsigned nextVoice = 1;

// Both `play` functions draw from this counter, so `stop` and `isPlaying` take ids from either.
// After 4294967295 the counter wraps to 0 and is moved on to 1. An id whose play fails is used up.
unsigned newVoiceId() {
    const unsigned id = nextVoice++;
    if (nextVoice == 0)
        nextVoice = 1;
    return id;
}

} // namespace

void preload(const std::string& path) {
    stagekitAudio_preload(path.c_str());
}

bool isDecoded(const std::string& path) {
    return stagekitAudio_isDecoded(path.c_str()) != 0;
}

unsigned play(Group group, const std::string& path, bool loop, float pitch, float pan, float gain) {
    const unsigned id = newVoiceId();
    return stagekitAudio_play(id, path.c_str(), static_cast<int>(group), loop ? 1 : 0, pitch, pan,
                              gain)
               ? id
               : 0;
}

int numberOf(const std::string& path) {
    return stagekitAudio_number(path.c_str());
}

unsigned play(Group group, int sound, float gain, float pan) {
    const unsigned id = newVoiceId();
    return stagekitAudio_playNumber(id, sound, static_cast<int>(group), gain, pan) ? id : 0;
}

void setHeadroom(Group group, const Headroom& headroom) {
    // The four floats cross in the order weight, attack, release, fade; swapping two would still
    // compile.
    stagekitAudio_setHeadroom(static_cast<int>(group), headroom.voiceWeightSeconds,
                              headroom.attackSeconds, headroom.releaseSeconds,
                              headroom.stealFadeSeconds);
}

void stop(unsigned voice) {
    stagekitAudio_stop(voice);
}

bool isPlaying(unsigned voice) {
    // 0 is answered here, without asking the page.
    return voice != 0 && stagekitAudio_isPlaying(voice) != 0;
}

void stopAll(Group group) {
    stagekitAudio_stopGroup(static_cast<int>(group));
}

void setVolume(Group group, float volume) {
    stagekitAudio_setGroupVolume(static_cast<int>(group), volume);
}

void playMusic(const std::string& path, bool loop) {
    stagekitAudio_playMusic(path.c_str(), loop ? 1 : 0);
}

void stopMusic() {
    // The codes 0, 1 and 2 stand for stop, pause and resume; the page's function has to read them
    // the same way.
    stagekitAudio_musicControl(0);
}

void pauseMusic() {
    stagekitAudio_musicControl(1);
}

void resumeMusic() {
    stagekitAudio_musicControl(2);
}

void end() {
    stagekitAudio_end();
}

} // namespace web_audio
} // namespace stagekit
