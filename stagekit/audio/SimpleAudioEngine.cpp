/*
 * Passes effect and music calls on to the installed backend, with file names resolved to full
 * paths on the way. The effects volume and the music state live here rather than in the backend,
 * so they stay valid while none is set, and a backend installed later is told the volume. The
 * music state is not replayed to it: music asked for earlier does not start by itself.
 */
#include "stagekit/audio/SimpleAudioEngine.h"

#include "stagekit/platform/FileUtils.h"

#include <algorithm>

namespace stagekit {

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    return &Singleton<SimpleAudioEngine>::getInstance();
}

void SimpleAudioEngine::end() {
    if (!Singleton<SimpleAudioEngine>::hasInstance())
        return;
    SimpleAudioEngine* engine = getInstance();
    if (engine->_backend)
        engine->_backend->end();
    // The backend is ended while the engine still exists, since the pointer to it goes with the
    // engine.
    Singleton<SimpleAudioEngine>::releaseInstance();
}

void SimpleAudioEngine::setBackend(AudioBackend* backend) {
    _backend = backend;
    if (_backend)
        _backend->setEffectsVolume(_effectsVolume);
}

std::string SimpleAudioEngine::resolve(const char* path) {
    std::string name = path ? path : "";
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    return full.empty() ? name : full;
}

void SimpleAudioEngine::preloadEffect(const char* path) {
    if (_backend)
        _backend->preloadEffect(resolve(path));
}

unsigned SimpleAudioEngine::playEffect(const char* path, bool loop, float pitch, float pan,
                                       float gain) {
    return _backend ? _backend->playEffect(resolve(path), loop, pitch, pan, gain) : 0;
}

void SimpleAudioEngine::stopEffect(unsigned id) {
    if (_backend)
        _backend->stopEffect(id);
}

void SimpleAudioEngine::stopAllEffects() {
    if (_backend)
        _backend->stopAllEffects();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = volume >= 0.0f ? std::min(volume, kMaxEffectsVolume) : 0.0f; // NaN too
    // The backend gets the clamped value: 3.0 arrives as 2.0 and -1.0 as 0.
    if (_backend)
        _backend->setEffectsVolume(_effectsVolume);
}

void SimpleAudioEngine::playBackgroundMusic(const char* path, bool loop) {
    if (_backend)
        _backend->playBackgroundMusic(resolve(path), loop);
    _music = MusicState::PLAYING;
}

void SimpleAudioEngine::stopBackgroundMusic() {
    if (_backend)
        _backend->stopBackgroundMusic();
    _music = MusicState::STOPPED;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (_backend)
        _backend->pauseBackgroundMusic();
    // Only playing music can become paused, so after a stop a pause and resume leave the state at
    // STOPPED.
    if (_music == MusicState::PLAYING)
        _music = MusicState::PAUSED;
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (_backend)
        _backend->resumeBackgroundMusic();
    if (_music == MusicState::PAUSED)
        _music = MusicState::PLAYING;
}

} // namespace stagekit
