/*
 * Plays sound effects through SDL_mixer and finishes the mix on a float bus in SDL's audio
 * callback. open starts the device and installs postMix, which for each buffer runs the gate,
 * converts the mixed effects to float, hands the bus to the sources, limits it, writes it back as
 * 16-bit samples and shows those to the listeners. Other threads reach the same static state
 * through mutexes and atomics. play, stop, setVolume, stopAll and close first announce themselves
 * with a DeviceLock, so that a waiting gate can give way.
 */
#include "stagekit/backends/sdl2/SdlAudio.h"

#include "stagekit/audio/PeakLimiter.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace stagekit {

namespace {

// The plain numbers postMix reads are set before it is installed and cleared after it is removed,
// so it needs no lock for them; what changes while sound runs is atomic or has its own mutex.
struct State {
    bool open = false;
    int sampleRate = 0;
    int outputChannels = 0;
    int requestedFrames = 0;
    std::atomic<int> measuredFrames{0};
    std::atomic<uint64_t> mixedFrames{0};
    bool audioThreadRaised = false; // audio thread only, until the device closes

    // Held while the sources run, so a source that adds or removes a source from inside its own
    // call would block on itself.
    std::mutex sourcesMutex;
    std::vector<std::pair<int, SdlAudio::MixSource>> sources;
    int nextSource = 1;

    std::mutex gateMutex; // held while the gate runs
    SdlAudio::MixGate gate;
    std::mutex wakeMutex; // apart, as the gate may be waiting while the lock is wanted
    std::function<void()> wakeGate;
    std::atomic<int> lockWanted{0};

    // The master bus and its limiter: audio thread only, made when the device opens.
    std::vector<float> bus;
    std::unique_ptr<PeakLimiter> limiter;
    std::atomic<float> lowestGain{1.0f};

    std::mutex listenersMutex;
    std::vector<std::pair<int, SdlAudio::PostMixListener>> listeners;
    int nextListener = 1;

    std::mutex voicesMutex;
    std::vector<uint64_t> channelVoice; // the voice each channel last started; 0 for none
    uint64_t nextVoice = 1;
};

State& state() {
    static State s;
    return s;
}

// Maps 0 to kEffectsHeadroom onto 0 to MIX_MAX_VOLUME, and postMix multiplies the headroom back
// in. With a headroom of 2, volume 1 would give 64 of 128 here and a factor of 2 there, which
// leaves room for effects louder than 1. Zero, negative and NaN volumes give 0.
int mixVolume(float volume) {
    if (!(volume > 0.0f))
        return 0;
    const float v = std::min(volume, SdlAudio::kEffectsHeadroom) / SdlAudio::kEffectsHeadroom;
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// SDL gives its audio thread the highest priority of the ordinary scheduler; on a busy machine
// that still let callbacks come late (a gap in the sound, and a tap's note waiting for the
// next one). Realtime round-robin, where the system grants it, keeps them on time; the
// callback is short, and the kernel keeps a share of each core for the rest anyway.
void raiseAudioThread() {
#if defined(__linux__)
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR) + 9;
    // The result is ignored: where the system refuses, the thread goes on with the priority it
    // had.
    pthread_setschedparam(pthread_self(), SCHED_RR, &param);
#endif
}

// Runs on the audio thread with SDL's device lock held, after SDL_mixer has mixed the channels
// into `stream`. It must not take voicesMutex, which play and stop hold while they call SDL_mixer
// functions that want the device lock; the two orders together could deadlock.
void postMix(void*, Uint8* stream, int length) {
    State& s = state();
    if (!s.audioThreadRaised) {
        s.audioThreadRaised = true;
        raiseAudioThread();
    }
    const int channels = s.outputChannels;
    // Bytes to frames: 4096 bytes in stereo are 4096 / (2 * 2) = 1024 frames.
    const int frames = length / (channels * static_cast<int>(sizeof(int16_t)));
    const uint64_t firstFrame =
        s.mixedFrames.load(std::memory_order_relaxed); // only this thread adds to it
    {
        // While the gate waits here, SDL's device lock stays held too. The gate gets the number of
        // this buffer's first frame, and mixedFrames counts the buffer only afterwards.
        std::lock_guard<std::mutex> lock(s.gateMutex);
        if (s.gate)
            s.gate(firstFrame);
    }
    s.measuredFrames.store(frames, std::memory_order_relaxed);
    s.mixedFrames.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);

    auto* samples = reinterpret_cast<int16_t*>(stream);
    const std::size_t count = static_cast<std::size_t>(frames) * channels;
    // Grows to the largest buffer seen and is then reused, so the callback stops allocating once
    // the size settles.
    if (s.bus.size() < count)
        s.bus.resize(count);
    float* bus = s.bus.data();
    constexpr float kFromShort = SdlAudio::kEffectsHeadroom / 32768.0f;
    for (std::size_t i = 0; i < count; ++i)
        bus[i] = samples[i] * kFromShort;
    {
        std::lock_guard<std::mutex> lock(s.sourcesMutex);
        for (auto& source : s.sources)
            source.second(bus, frames, channels);
    }
    s.limiter->process(bus, frames);
    // Keeps the lowest gain since takeLowestLimiterGain last reset it; the limiter's own minimum
    // starts afresh for each buffer.
    if (s.limiter->lowestGain() < s.lowestGain.load(std::memory_order_relaxed))
        s.lowestGain.store(s.limiter->lowestGain(), std::memory_order_relaxed);
    s.limiter->resetLowestGain();
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(bus[i], -1.0f, 1.0f) * 32767.0f));

    std::lock_guard<std::mutex> lock(s.listenersMutex);
    for (auto& listener : s.listeners)
        listener.second(reinterpret_cast<const int16_t*>(stream), frames, s.outputChannels);
}

// The channel playing `voice`, -1 when none; the voices lock is held.
int findChannel(const State& s, uint64_t voice) {
    if (voice == 0)
        return -1;
    // An entry keeps its voice after the sound has run out, so a match counts only while the
    // channel still plays.
    for (std::size_t ch = 0; ch < s.channelVoice.size(); ++ch)
        if (s.channelVoice[ch] == voice)
            return Mix_Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
    return -1;
}

} // namespace

bool SdlAudio::open(const Config& config) {
    State& s = state();
    if (s.open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("SdlAudio: no audio: %s", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3); // WAV needs nothing; the others when there
    // Only the rate and the buffer size may differ from the request; SDL converts the rest, which
    // lets postMix read the stream as int16_t.
    if (Mix_OpenAudioDevice(config.sampleRate, AUDIO_S16SYS, 2, config.bufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE) !=
        0) {
        SDL_Log("SdlAudio: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    s.sampleRate = frequency;
    s.outputChannels = channels > 0 ? channels : 2;
    s.requestedFrames = config.bufferFrames;
    s.measuredFrames = 0;
    s.mixedFrames = 0;
    // SDL's disk driver writes a file, as fast as it can when told not to wait: raised, its
    // thread would keep a core to itself. There is no device to keep fed.
    const char* driver = SDL_GetCurrentAudioDriver();
    s.audioThreadRaised = driver && std::strcmp(driver, "disk") == 0;
    PeakLimiter::Settings limiter;
    limiter.channels = s.outputChannels;
    limiter.sampleRate = s.sampleRate;
    limiter.ceiling = kCeiling;
    limiter.lookAheadSeconds = kLookAheadSeconds;
    s.limiter = std::make_unique<PeakLimiter>(limiter);
    s.lowestGain = 1.0f;
    {
        std::lock_guard<std::mutex> lock(s.voicesMutex);
        s.channelVoice.assign(static_cast<std::size_t>(Mix_AllocateChannels(config.mixingChannels)),
                              0);
    }
    // Installed after the limiter and the channel count are ready, as postMix uses both from its
    // first run.
    Mix_SetPostMix(postMix, nullptr);
    s.open = true;
    return true;
}

void SdlAudio::close() {
    DeviceLock deviceLock;
    State& s = state();
    if (!s.open)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Once the hook is gone and the device closed, postMix no longer runs, so the limiter and bus
    // it uses without a lock can be freed below.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    {
        std::lock_guard<std::mutex> lock(s.sourcesMutex);
        s.sources.clear();
    }
    {
        std::lock_guard<std::mutex> lock(s.listenersMutex);
        s.listeners.clear();
    }
    {
        // The gate lock comes before the wake lock here and in setMixGate; opposite orders could
        // deadlock.
        std::lock_guard<std::mutex> running(s.gateMutex);
        std::lock_guard<std::mutex> waking(s.wakeMutex);
        s.gate = nullptr;
        s.wakeGate = nullptr;
    }
    s.limiter.reset();
    s.bus.clear();
    {
        std::lock_guard<std::mutex> lock(s.voicesMutex);
        s.channelVoice.clear();
    }
    s.open = false;
    s.sampleRate = 0;
    s.outputChannels = 0;
}

bool SdlAudio::isOpen() {
    return state().open;
}

std::string SdlAudio::driverName() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "none";
}

int SdlAudio::sampleRate() {
    return state().sampleRate;
}

int SdlAudio::outputChannels() {
    return state().outputChannels;
}

// Answers the requested size until the first callback has measured the real one, and 0 while
// closed.
int SdlAudio::bufferFrames() {
    const State& s = state();
    if (!s.open)
        return 0;
    const int measured = s.measuredFrames.load(std::memory_order_relaxed);
    return measured > 0 ? measured : s.requestedFrames;
}

int SdlAudio::mixingChannels() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.voicesMutex);
    return static_cast<int>(s.channelVoice.size());
}

uint64_t SdlAudio::mixedFrames() {
    return state().mixedFrames.load(std::memory_order_relaxed);
}

int SdlAudio::latencyFrames() {
    const State& s = state();
    return s.open && s.limiter ? s.limiter->lookAheadFrames() : 0;
}

// Reading resets: the lowest gain since the last call comes back, and 1, no reduction, takes its
// place.
float SdlAudio::takeLowestLimiterGain() {
    return state().lowestGain.exchange(1.0f, std::memory_order_relaxed);
}

// Waits for a running gate to return before replacing it. Without a gate the wake function is
// dropped too.
void SdlAudio::setMixGate(MixGate gate, std::function<void()> wake) {
    State& s = state();
    std::lock_guard<std::mutex> running(s.gateMutex);
    std::lock_guard<std::mutex> waking(s.wakeMutex);
    s.gate = std::move(gate);
    s.wakeGate = s.gate ? std::move(wake) : nullptr;
}

// Takes no SDL lock itself: it raises the count behind lockWanted and then wakes the gate, in that
// order, so a woken gate already sees the request. The wake function runs under wakeMutex and must
// not create a DeviceLock.
SdlAudio::DeviceLock::DeviceLock() {
    State& s = state();
    ++s.lockWanted;
    std::lock_guard<std::mutex> lock(s.wakeMutex);
    if (s.wakeGate)
        s.wakeGate();
}

// A count rather than a flag, so lockWanted stays true while another holder is still inside.
SdlAudio::DeviceLock::~DeviceLock() {
    --state().lockWanted;
}

bool SdlAudio::lockWanted() {
    return state().lockWanted.load() > 0;
}

int SdlAudio::addMixSource(MixSource source) {
    State& s = state();
    if (!s.open || !source)
        return 0;
    std::lock_guard<std::mutex> lock(s.sourcesMutex);
    const int id = s.nextSource++;
    s.sources.emplace_back(id, std::move(source));
    return id;
}

// Blocks while postMix runs the sources, so the source is not called again after the return; an
// unknown id changes nothing.
void SdlAudio::removeMixSource(int id) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.sourcesMutex);
    s.sources.erase(std::remove_if(s.sources.begin(), s.sources.end(),
                                   [id](const auto& entry) { return entry.first == id; }),
                    s.sources.end());
}

int SdlAudio::addPostMixListener(PostMixListener listener) {
    State& s = state();
    if (!s.open || !listener)
        return 0;
    std::lock_guard<std::mutex> lock(s.listenersMutex);
    const int id = s.nextListener++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void SdlAudio::removePostMixListener(int id) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.listenersMutex);
    s.listeners.erase(std::remove_if(s.listeners.begin(), s.listeners.end(),
                                     [id](const auto& entry) { return entry.first == id; }),
                      s.listeners.end());
}

// Answers the new voice's id, or 0 when nothing started. Channels are reused but ids are not, so a
// late stop or setVolume for a voice that lost its channel leaves the newer one alone.
uint64_t SdlAudio::play(Mix_Chunk* chunk, int loops, float volume, float pan) {
    DeviceLock deviceLock;
    State& s = state();
    if (!s.open || !chunk)
        return 0;
    std::lock_guard<std::mutex> lock(s.voicesMutex);
    if (s.channelVoice.empty())
        return 0;
    int channel = -1;
    for (std::size_t ch = 0; ch < s.channelVoice.size() && channel < 0; ++ch)
        if (!Mix_Playing(static_cast<int>(ch)))
            channel = static_cast<int>(ch);
    if (channel < 0) {
        // Every channel is busy: the oldest voice gives way.
        channel = static_cast<int>(std::min_element(s.channelVoice.begin(), s.channelVoice.end()) -
                                   s.channelVoice.begin());
        // Ids grow with each start, so the smallest is the oldest: with voices 7, 4 and 9, channel
        // 1 is halted.
        Mix_HaltChannel(channel);
    }
    Mix_Volume(channel, mixVolume(volume));
    // Finishing a voice removes its channel's effects, so panning is set for every voice.
    const float p = std::clamp(pan, -1.0f, 1.0f); // NaN ends up centred
    // The side panned towards stays full and the other fades: 0.5 gives left 128 and right 255, -1
    // gives left 255 and right 0.
    const auto left = static_cast<Uint8>(p > 0.0f ? std::lround(255.0f * (1.0f - p)) : 255);
    const auto right = static_cast<Uint8>(p < 0.0f ? std::lround(255.0f * (1.0f + p)) : 255);
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, chunk, loops) < 0) {
        s.channelVoice[static_cast<std::size_t>(channel)] = 0;
        return 0;
    }
    const uint64_t voice = s.nextVoice++;
    s.channelVoice[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

void SdlAudio::stop(uint64_t voice) {
    DeviceLock deviceLock;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.voicesMutex);
    const int channel = findChannel(s, voice);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        s.channelVoice[static_cast<std::size_t>(channel)] = 0;
    }
}

bool SdlAudio::isPlaying(uint64_t voice) {
    return channelOf(voice) >= 0;
}

void SdlAudio::setVolume(uint64_t voice, float volume) {
    DeviceLock deviceLock;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.voicesMutex);
    const int channel = findChannel(s, voice);
    if (channel >= 0)
        Mix_Volume(channel, mixVolume(volume));
}

int SdlAudio::channelOf(uint64_t voice) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.voicesMutex);
    return findChannel(s, voice);
}

// Halts every channel and clears the table, so isPlaying answers false for all earlier voices; ids
// go on counting from where they were.
void SdlAudio::stopAll() {
    DeviceLock deviceLock;
    State& s = state();
    if (!s.open)
        return;
    std::lock_guard<std::mutex> lock(s.voicesMutex);
    Mix_HaltChannel(-1);
    std::fill(s.channelVoice.begin(), s.channelVoice.end(), 0);
}

} // namespace stagekit
