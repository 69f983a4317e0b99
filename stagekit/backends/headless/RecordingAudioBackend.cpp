/*
 * Logs each audio call as an entry in one list, in call order, and produces no sound. Every
 * override goes through record and then fills in the arguments its method has; the other fields
 * keep their defaults.
 */
#include "stagekit/backends/headless/RecordingAudioBackend.h"

namespace stagekit {

// The reference points into the vector, so it must be filled in before the next record or
// clearCalls invalidates it.
RecordingAudioBackend::Call& RecordingAudioBackend::record(const char* method) {
    _calls.emplace_back();
    _calls.back().method = method;
    return _calls.back();
}

// Returns copies, which stay valid after more calls are recorded or the log is cleared.
std::vector<RecordingAudioBackend::Call>
RecordingAudioBackend::getCalls(const std::string& method) const {
    std::vector<Call> found;
    for (const Call& call : _calls)
        if (call.method == method)
            found.push_back(call);
    return found;
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
    record("preloadEffect").path = path;
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop, float pitch,
                                           float pan, float gain) {
    Call& call = record("playEffect");
    call.path = path;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    // Ids start at 1 and clearCalls does not reset them, so effects started before and after a
    // clear keep different ids.
    call.id = _nextId++;
    return call.id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    record("stopEffect").id = id;
}

void RecordingAudioBackend::stopAllEffects() {
    record("stopAllEffects");
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume").volume = volume;
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    Call& call = record("playBackgroundMusic");
    call.path = path;
    call.loop = loop;
}

void RecordingAudioBackend::stopBackgroundMusic() {
    record("stopBackgroundMusic");
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
}

void RecordingAudioBackend::end() {
    record("end");
}

} // namespace stagekit
