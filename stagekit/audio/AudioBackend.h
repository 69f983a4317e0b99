#pragma once

#include <string>

namespace stagekit {

// What actually makes sound. Paths arrive resolved to full paths where the file exists; a
// missing file arrives as the caller gave it, and the backend may ignore it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for stopEffect; 0 when nothing plays.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // 0 (silent) to SimpleAudioEngine::kMaxEffectsVolume; above 1 is louder than the files.
    virtual void setEffectsVolume(float volume) = 0;

    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;

    // Frees everything the backend holds; it may be used again afterwards.
    virtual void end() = 0;
};

} // namespace stagekit
