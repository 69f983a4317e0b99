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
    getInstance()->_backend->end();
    Singleton<SimpleAudioEngine>::releaseInstance();
}

SimpleAudioEngine::SimpleAudioEngine() : _backend(&_recording) {}

void SimpleAudioEngine::setBackend(AudioBackend* backend) {
    _backend = backend ? backend : &_recording;
    _backend->setEffectsVolume(_effectsVolume);
}

std::string SimpleAudioEngine::resolve(const char* path) {
    std::string name = path ? path : "";
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    return full.empty() ? name : full;
}

void SimpleAudioEngine::preloadEffect(const char* path) {
    _backend->preloadEffect(resolve(path));
}

unsigned SimpleAudioEngine::playEffect(const char* path, bool loop, float pitch, float pan,
                                       float gain) {
    return _backend->playEffect(resolve(path), loop, pitch, pan, gain);
}

void SimpleAudioEngine::stopEffect(unsigned id) {
    _backend->stopEffect(id);
}

void SimpleAudioEngine::stopAllEffects() {
    _backend->stopAllEffects();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f; // NaN too
    _backend->setEffectsVolume(_effectsVolume);
}

void SimpleAudioEngine::playBackgroundMusic(const char* path, bool loop) {
    _backend->playBackgroundMusic(resolve(path), loop);
    _music = MusicState::PLAYING;
}

void SimpleAudioEngine::stopBackgroundMusic() {
    _backend->stopBackgroundMusic();
    _music = MusicState::STOPPED;
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    _backend->pauseBackgroundMusic();
    if (_music == MusicState::PLAYING)
        _music = MusicState::PAUSED;
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    _backend->resumeBackgroundMusic();
    if (_music == MusicState::PAUSED)
        _music = MusicState::PLAYING;
}

} // namespace stagekit
