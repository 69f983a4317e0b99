#pragma once

#include "stagekit/audio/AudioBackend.h"
#include "stagekit/platform/FileUtils.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace stagekit {

// Sound effects and background music through SDL2_mixer on the shared device (SdlAudio),
// which it opens with the default settings when nobody has. Effects are decoded once and
// cached by path; a pitch other than 1 plays a resampled copy (cached too), so it changes the
// length as well, like a tape. Without an audio device everything is silent and nothing fails.
class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;

    void end() override;

    // The voice (see SdlAudio) of a playing effect, 0 when it is not playing.
    uint64_t voiceOf(unsigned id) const;
    bool isEffectCached(const std::string& path) const;
    bool isBackgroundMusicLoaded() const { return _music != nullptr; }

private:
    struct Effect {
        uint64_t voice = 0;
        float gain = 1.0f;
    };
    // Null when the file is missing or does not decode; a failure is remembered.
    Mix_Chunk* chunkFor(const std::string& path, float pitch);
    void forgetFinishedEffects();

    std::map<std::string, Mix_Chunk*> _chunks;                  // by path
    std::map<std::pair<std::string, int>, Mix_Chunk*> _pitched; // by path and pitch in %
    std::map<unsigned, Effect> _effects;
    unsigned _nextId = 1;
    float _effectsVolume = 1.0f;
    Mix_Music* _music = nullptr;
    Data _musicData; // the music streams from it while it plays
};

} // namespace stagekit
