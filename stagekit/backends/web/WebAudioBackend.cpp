/*
 * Adapts the engine's audio interface to the WebAudio functions, one call to one call and with no
 * state of its own. Effects go to the EFFECTS group, so volume and stop-all leave the NOTES group
 * alone.
 */
#include "stagekit/backends/web/WebAudioBackend.h"

#include "stagekit/backends/web/WebAudio.h"

namespace stagekit {

WebAudioBackend::~WebAudioBackend() {
    WebAudio::stopAll(WebAudio::Group::EFFECTS);
    WebAudio::stopMusic();
}

void WebAudioBackend::preloadEffect(const std::string& path) {
    WebAudio::preload(path);
}

unsigned WebAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
    return WebAudio::play(WebAudio::Group::EFFECTS, path, loop, pitch, pan, gain);
}

void WebAudioBackend::stopEffect(unsigned id) {
    WebAudio::stop(id);
}

void WebAudioBackend::stopAllEffects() {
    WebAudio::stopAll(WebAudio::Group::EFFECTS);
}

void WebAudioBackend::setEffectsVolume(float volume) {
    WebAudio::setVolume(WebAudio::Group::EFFECTS, volume);
}

void WebAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    WebAudio::playMusic(path, loop);
}

void WebAudioBackend::stopBackgroundMusic() {
    WebAudio::stopMusic();
}

void WebAudioBackend::pauseBackgroundMusic() {
    WebAudio::pauseMusic();
}

void WebAudioBackend::resumeBackgroundMusic() {
    WebAudio::resumeMusic();
}

// Stops this backend's own sounds only: WebAudio::end would also silence the notes and forget the
// decoded sounds that they share with the effects.
void WebAudioBackend::end() {
    WebAudio::stopAll(WebAudio::Group::EFFECTS);
    WebAudio::stopMusic();
}

} // namespace stagekit
