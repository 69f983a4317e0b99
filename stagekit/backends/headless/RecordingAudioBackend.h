#pragma once

#include "stagekit/audio/AudioBackend.h"

#include <string>
#include <vector>

namespace stagekit {

// The silent backend for tests and headless runs: plays nothing, remembers every call.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Call {
        std::string method; // the AudioBackend method's name, e.g. "playEffect"
        std::string path;
        bool loop = false;
        float pitch = 0.0f;
        float pan = 0.0f;
        float gain = 0.0f;
        float volume = 0.0f;
        unsigned id = 0; // playEffect: the id handed out; stopEffect: the id asked for
    };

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

    const std::vector<Call>& getCalls() const { return _calls; }
    // The calls of one method, in order.
    std::vector<Call> getCalls(const std::string& method) const;
    void clearCalls() { _calls.clear(); }

private:
    Call& record(const char* method);

    std::vector<Call> _calls;
    unsigned _nextId = 1;
};

} // namespace stagekit
