#pragma once

#include "stagekit/audio/AudioBackend.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NotePlayer;
namespace stagekit {
class EventListenerTouchOneByOne;
class SdlRunner;
} // namespace stagekit

// Records what a run sounds, for make sound-check: every note and effect started, with the
// device frame its first sample leaves the mixer at, and whether a touch played it (a tap's
// first note). Once in step, the game and the audio stream keep pace by frames, not by the
// wall clock: each frame step of 1/60 s waits until the stream has reached it, and the stream
// waits for the frame steps, so a recording made faster (or slower) than real time, as SDL's
// disk driver makes it, holds every note where the game played it. Before that the stream
// runs at its own pace.
class SoundLog {
public:
    explicit SoundLog(std::string path);
    // Puts back what start took over.
    ~SoundLog();
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    // Takes over the note player's bridge call and the effects, and holds the stream to real
    // time until lockStep. False without an audio device.
    bool start(NotePlayer& notes);
    // From now on the stream and the frame steps keep pace.
    void lockStep();
    // One frame step of 1/60 s, once the stream has caught up with it.
    void step(stagekit::SdlRunner& runner);
    // Writes the log, with the lowest gain the limiter applied; false when it cannot be
    // written.
    bool write() const;
    int taps() const;

private:
    class EffectsTap;
    struct Event {
        uint64_t frame;
        std::string kind; // "tap", "note" or "effect"
        std::string name;
    };

    void gate(uint64_t firstFrame);
    void record(uint64_t frame, const char* kind, const std::string& name);
    void stop();

    std::string _path;
    bool _started = false;
    bool _touched = false; // a touch began in this frame step and played no note yet
    stagekit::EventListenerTouchOneByOne* _touches = nullptr;
    std::unique_ptr<EffectsTap> _effects;
    stagekit::AudioBackend* _effectsBackend = nullptr;
    int _listener = 0;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _locked = false;
    bool _stopping = false;
    uint64_t _base = 0;  // the stream's frame when it locked
    uint64_t _steps = 0; // frame steps since then
    int _framesPerStep = 735;
    std::vector<Event> _events;
};
