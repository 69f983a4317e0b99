#pragma once

#include "stagekit/audio/AudioBackend.h"

namespace stagekit {

// Sound effects and background music through the page's WebAudio voices (WebAudio). Effects
// are decoded once by the browser and kept by path; a pitch other than 1 plays faster or
// slower, like a tape. Without WebAudio everything is silent and nothing fails.
class WebAudioBackend : public AudioBackend {
public:
    WebAudioBackend() = default;
    ~WebAudioBackend() override;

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
};

} // namespace stagekit
