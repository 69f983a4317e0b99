#include "apps/melodybloom/SoundLog.h"

#include "bridge/BridgeMethods.h"
#include "host/desktop/NotePlayer.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/backends/sdl2/SdlRunner.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/platform/PlatformCall.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

using namespace stagekit;

namespace {

constexpr float kStep = 1.0f / 60.0f;

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Passes every call on to the effects backend, noting each effect played.
class SoundLog::EffectsTap : public AudioBackend {
public:
    EffectsTap(SoundLog& log, AudioBackend* inner) : _log(log), _inner(inner) {}
    void preloadEffect(const std::string& path) override { _inner->preloadEffect(path); }
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override {
        const unsigned id = _inner->playEffect(path, loop, pitch, pan, gain);
        // The channels are mixed before the stream waits for the frame step: an effect
        // started now is in the buffer after the next.
        if (id)
            _log.record(SdlAudio::mixedFrames() + SdlAudio::bufferFrames(), "effect",
                        baseName(path));
        return id;
    }
    void stopEffect(unsigned id) override { _inner->stopEffect(id); }
    void stopAllEffects() override { _inner->stopAllEffects(); }
    void setEffectsVolume(float volume) override { _inner->setEffectsVolume(volume); }
    void playBackgroundMusic(const std::string& path, bool loop) override {
        _inner->playBackgroundMusic(path, loop);
    }
    void stopBackgroundMusic() override { _inner->stopBackgroundMusic(); }
    void pauseBackgroundMusic() override { _inner->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() override { _inner->resumeBackgroundMusic(); }
    void end() override { _inner->end(); }

private:
    SoundLog& _log;
    AudioBackend* _inner;
};

SoundLog::SoundLog(std::string path) : _path(std::move(path)) {}

SoundLog::~SoundLog() {
    stop();
}

bool SoundLog::start(NotePlayer& notes) {
    if (!SdlAudio::isOpen() || _started)
        return false;
    _started = true;
    _framesPerStep = static_cast<int>(SdlAudio::sampleRate() * kStep + 0.5f);
    SdlAudio::setMixGate([this](uint64_t firstFrame) { gate(firstFrame); },
                         [this] {
                             std::lock_guard<std::mutex> lock(_mutex);
                             _changed.notify_all();
                         });
    _listener = SdlAudio::addPostMixListener([this](const int16_t*, int, int) {
        std::lock_guard<std::mutex> lock(_mutex);
        _changed.notify_all();
    });

    const BridgeMethod& play = bridge::kPlaySound;
    PlatformCall::getInstance()->registerMethod(
        play.classPath, play.method, play.signature, [this, &notes](const PlatformCall::Args& a) {
            const std::string path = a.empty() ? "" : a[0].asString();
            // The stream waits for this frame step: the note starts at the next buffer.
            const uint64_t frame = SdlAudio::mixedFrames();
            if (notes.playSound(path)) {
                record(frame, _touched ? "tap" : "note", baseName(path));
                _touched = false;
            }
            return Value();
        });
    _touches = EventListenerTouchOneByOne::create();
    _touches->retain();
    _touches->onTouchBegan = [this](Touch*, stagekit::Event*) {
        _touched = true;
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_touches, -1);

    SimpleAudioEngine* audio = SimpleAudioEngine::getInstance();
    _effectsBackend = audio->getBackend();
    if (_effectsBackend) {
        _effects = std::make_unique<EffectsTap>(*this, _effectsBackend);
        audio->setBackend(_effects.get());
    }
    return true;
}

void SoundLog::stop() {
    if (!_started)
        return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    SdlAudio::setMixGate(nullptr, nullptr);
    SdlAudio::removePostMixListener(_listener);
    if (_effects && SimpleAudioEngine::getInstance()->getBackend() == _effects.get())
        SimpleAudioEngine::getInstance()->setBackend(_effectsBackend);
    if (_touches) {
        if (Director::hasInstance() && !Director::getInstance()->isEnded())
            Director::getInstance()->getEventDispatcher()->removeEventListener(_touches);
        _touches->release();
        _touches = nullptr;
    }
    _started = false;
}

void SoundLog::lockStep() {
    std::lock_guard<std::mutex> lock(_mutex);
    _locked = true;
    _base = SdlAudio::mixedFrames();
    _steps = 0;
}

void SoundLog::gate(uint64_t firstFrame) {
    std::unique_lock<std::mutex> lock(_mutex);
    if (!_locked) {
        // The stream's own pace: a disk writes no faster than a speaker plays.
        const int rate = SdlAudio::sampleRate();
        lock.unlock();
        if (rate > 0)
            std::this_thread::sleep_for(
                std::chrono::microseconds(1000000LL * SdlAudio::bufferFrames() / rate));
        return;
    }
    // A buffer is mixed once the game has stepped past its first frame, so every note the
    // game played before that frame is in it; or at once when the game waits for the device
    // (starting an effect), which the stream holds while it waits here.
    _changed.wait(lock, [&] {
        return _stopping || SdlAudio::lockWanted() ||
               _base + _steps * static_cast<uint64_t>(_framesPerStep) > firstFrame;
    });
}

void SoundLog::step(SdlRunner& runner) {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        const uint64_t due = _base + _steps * static_cast<uint64_t>(_framesPerStep);
        _changed.wait(lock, [&] { return _stopping || SdlAudio::mixedFrames() >= due; });
    }
    runner.runFrames(1, kStep);
    _touched = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_steps;
    }
    _changed.notify_all();
}

void SoundLog::record(uint64_t frame, const char* kind, const std::string& name) {
    std::lock_guard<std::mutex> lock(_mutex);
    _events.push_back(Event{frame + static_cast<uint64_t>(SdlAudio::latencyFrames()), kind, name});
}

int SoundLog::taps() const {
    std::lock_guard<std::mutex> lock(_mutex);
    int n = 0;
    for (const Event& e : _events)
        n += e.kind == "tap";
    return n;
}

bool SoundLog::write() const {
    FILE* file = std::fopen(_path.c_str(), "w");
    if (!file)
        return false;
    std::lock_guard<std::mutex> lock(_mutex);
    std::fprintf(file, "# sound log: the frame each sound's first sample leaves the mixer\n");
    std::fprintf(file, "rate %d\nchannels %d\nlatency %d\n", SdlAudio::sampleRate(),
                 SdlAudio::outputChannels(), SdlAudio::latencyFrames());
    for (const Event& e : _events)
        std::fprintf(file, "%llu %s %s\n", static_cast<unsigned long long>(e.frame), e.kind.c_str(),
                     e.name.c_str());
    // How far the limiter had to go at the most over the run (0 dB: it never acted).
    const float lowest = SdlAudio::takeLowestLimiterGain();
    std::fprintf(file, "limiter_db %.2f\n", lowest > 0.0f ? 20.0 * std::log10(lowest) : -120.0);
    // What the stream holds of the run: after it the program stops every voice and closes the
    // device.
    const uint64_t stepped = _base + _steps * static_cast<uint64_t>(_framesPerStep);
    std::fprintf(file, "end %llu\n",
                 static_cast<unsigned long long>(std::min(stepped, SdlAudio::mixedFrames())));
    return std::fclose(file) == 0;
}
