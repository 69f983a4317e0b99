#pragma once

#include "stagekit/audio/AudioBackend.h"
#include "stagekit/base/Singleton.h"

#include <string>

namespace stagekit {

// Sound effects and background music, handed to the installed backend. Until one is set the
// engine stays silent: nothing is played, but the volume and the music state are kept. File
// names are resolved through FileUtils first.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    // Ends the backend and frees the engine; the backend installed stays owned by its maker.
    static void end();

    // Not owned; null leaves the engine silent. The backend is told the effects volume.
    void setBackend(AudioBackend* backend);
    // Null when none is installed.
    AudioBackend* getBackend() const { return _backend; }

    void preloadEffect(const char* path);
    // Returns the effect's id, 0 when nothing plays.
    unsigned playEffect(const char* path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Effects may be made louder than their files, up to this: the backends' master bus has
    // the headroom and its limiter keeps them clean.
    static constexpr float kMaxEffectsVolume = 2.0f;
    // Clamped to 0..kMaxEffectsVolume.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }

    void playBackgroundMusic(const char* path, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // True between play (or resume) and pause or stop.
    bool isBackgroundMusicPlaying() const { return _music == MusicState::PLAYING; }

private:
    enum class MusicState { STOPPED, PLAYING, PAUSED };

    friend class Singleton<SimpleAudioEngine>;
    SimpleAudioEngine() = default;
    // The full path when the file exists, else the name as given.
    static std::string resolve(const char* path);

    AudioBackend* _backend = nullptr;
    float _effectsVolume = 1.0f;
    MusicState _music = MusicState::STOPPED;
};

} // namespace stagekit
