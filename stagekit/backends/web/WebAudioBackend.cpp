/*
 * Passes the engine's sound calls on to web_audio, with every effect in the EFFECTS group, and
 * keeps no state of its own.
 */
#include "stagekit/backends/web/WebAudioBackend.h"

#include "stagekit/backends/web/WebAudio.h"

namespace stagekit {

// The voices live in the page and could sound on after this object is gone, so effects and music
// are stopped here.
WebAudioBackend::~WebAudioBackend() {
    web_audio::stopAll(web_audio::Group::EFFECTS);
    web_audio::stopMusic();
}

void WebAudioBackend::preloadEffect(const std::string& path) {
    web_audio::preload(path);
}

unsigned WebAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
    return web_audio::play(web_audio::Group::EFFECTS, path, loop, pitch, pan, gain);
}

void WebAudioBackend::stopEffect(unsigned id) {
    web_audio::stop(id);
}

void WebAudioBackend::stopAllEffects() {
    web_audio::stopAll(web_audio::Group::EFFECTS);
}

void WebAudioBackend::setEffectsVolume(float volume) {
    web_audio::setVolume(web_audio::Group::EFFECTS, volume);
}

void WebAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    web_audio::playMusic(path, loop);
}

void WebAudioBackend::stopBackgroundMusic() {
    web_audio::stopMusic();
}

void WebAudioBackend::pauseBackgroundMusic() {
    web_audio::pauseMusic();
}

void WebAudioBackend::resumeBackgroundMusic() {
    web_audio::resumeMusic();
}

// Stops the same two things as the destructor; notes and decoded sounds are left alone, which
// web_audio::end would not do.
void WebAudioBackend::end() {
    web_audio::stopAll(web_audio::Group::EFFECTS);
    web_audio::stopMusic();
}

} // namespace stagekit
