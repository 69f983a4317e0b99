#include "host/desktop/NotePlayer.h"

#include "host/common/PianoKeys.h"
#include "host/common/PianoMix.h"
#include "host/desktop/PianoSynth.h"
#include "host/desktop/SampleDecoder.h"

#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/platform/FileUtils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using stagekit::SdlAudio;

namespace {

constexpr float kFromShort = 1.0f / 32768.0f;
// Decoding is short work; more threads than this only crowd the start-up.
constexpr int kMaxPreloadThreads = 4;

// The notes are wanted by the first tap, the pictures by the first frame: on a busy machine
// the start-up's own thread goes first. Linux gives each thread its own niceness. (Not the idle
// policy: on a machine kept busy, an idle thread holding a lock the start-up needs, the heap's
// among them, holds the start-up back for tens of seconds.)
void yieldToTheStartUp() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

} // namespace

NotePlayer::NotePlayer(PreloadCallback onPreloaded, int voices)
    : _onPreloaded(std::move(onPreloaded)), _pool(voices), _samples(piano_keys::kKeyCount),
      _voices(static_cast<std::size_t>(_pool.getVoiceCount())) {}

NotePlayer::~NotePlayer() {
    cancelPreload();
    for (std::thread& worker : _workers)
        if (worker.joinable())
            worker.join();
    // Once removed, the audio thread no longer reads the samples.
    SdlAudio::removeMixSource(_mixSource);
}

int NotePlayer::preloadThreadCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // One core is left to the main thread, which decodes the pictures meanwhile.
    return std::clamp(cores - 1, 1, kMaxPreloadThreads);
}

void NotePlayer::startPreload() {
    if (_preloaded) {
        if (_onPreloaded)
            _onPreloaded(*this);
        return;
    }
    if (_preloading.exchange(true))
        return;
    // On this thread: opening the device is not for a worker.
    SdlAudio::Config config;
    config.sampleRate = kSampleRate;
    const bool open = SdlAudio::open(config);
    const int rate = open ? SdlAudio::sampleRate() : 0;
    _sampleRate = rate;
    _stealFadeFrames =
        std::max(1, static_cast<int>(std::lround(piano_mix::kStealFadeSeconds * rate)));
    if (open)
        _mixSource = SdlAudio::addMixSource(
            [this](float* samples, int frames, int channels) { mix(samples, frames, channels); });
    const int threads = preloadThreadCount();
    _runningWorkers = threads;
    for (int t = 0; t < threads; ++t)
        _workers.emplace_back([this, rate] { preload(rate); });
}

void NotePlayer::cancelPreload() {
    _cancelled = true;
    {
        std::lock_guard<std::mutex> lock(_doneMutex);
        _ended = true;
    }
    _done.notify_all();
}

void NotePlayer::preload(int sampleRate) {
    yieldToTheStartUp();
    sample_decoder::Scratch scratch;
    // Without a device there is nothing to decode the samples for: the notes stay silent.
    for (int key = _nextKey++; key < piano_keys::kKeyCount && sampleRate > 0; key = _nextKey++) {
        if (_cancelled)
            return;
        loadKey(key, sampleRate, scratch);
    }
    finishPreload();
}

void NotePlayer::loadKey(int key, int sampleRate, sample_decoder::Scratch& scratch) {
    stagekit::FileUtils* files = stagekit::FileUtils::getInstance();
    const std::string path = piano_keys::samplePath(piano_keys::names()[key]);
    std::vector<int16_t> sample;
    if (files->isFileExist(path)) {
        stagekit::Data data = files->getDataFromFile(path);
        // A preload cancelled while the file was read stops before any more work.
        if (_cancelled)
            return;
        sample = sample_decoder::decodeMono(data.data(), data.size(), sampleRate, scratch);
        if (!sample.empty())
            ++_loadedFiles;
    }
    if (sample.empty()) {
        sample = piano_synth::render(key, sampleRate);
        if (!sample.empty())
            ++_synthesised;
    }
    _samples[static_cast<std::size_t>(key)] = std::move(sample);
}

void NotePlayer::finishPreload() {
    if (--_runningWorkers > 0 || _cancelled)
        return;
    // Playable before the report goes out: the game may play as soon as it hears of it.
    _preloaded = true;
    if (_onPreloaded)
        _onPreloaded(*this);
    {
        std::lock_guard<std::mutex> lock(_doneMutex);
        _reported = true;
        _ended = true;
    }
    _done.notify_all();
}

bool NotePlayer::waitUntilPreloaded(double seconds) const {
    std::unique_lock<std::mutex> lock(_doneMutex);
    return _done.wait_for(lock, std::chrono::duration<double>(seconds), [this] {
        return _ended;
    }) && _reported;
}

bool NotePlayer::playSound(const std::string& path) {
    const int key = piano_keys::keyOfPath(path);
    if (key < 0 || !_preloaded || _mixSource == 0)
        return false;
    const std::vector<int16_t>& sample = _samples[static_cast<std::size_t>(key)];
    if (sample.empty())
        return false;
    const piano_mix::Gains pan = piano_mix::panGains(piano_mix::panOf(key));
    std::lock_guard<std::mutex> lock(_voicesMutex);
    const int voice = _pool.acquire(
        [this](int v) { return _voices[static_cast<std::size_t>(v)].sample != nullptr; });
    Voice& slot = _voices[static_cast<std::size_t>(voice)];
    if (_pool.lastWasStolen()) {
        ++_stolen;
        // The stolen note fades in a fading slot; the one nearest its end gives way when
        // every slot is taken.
        Voice* out = std::min_element(
            std::begin(_fading), std::end(_fading), [](const Voice& a, const Voice& b) {
                return (a.sample ? a.fadeFrames : -1) < (b.sample ? b.fadeFrames : -1);
            });
        *out = slot;
        out->fadeFrames = _stealFadeFrames;
    }
    slot = Voice{&sample, 0, pan.left * piano_mix::kNoteGain, pan.right * piano_mix::kNoteGain, 0};
    return true;
}

int NotePlayer::getSoundingVoices() const {
    std::lock_guard<std::mutex> lock(_voicesMutex);
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [](const Voice& v) { return v.sample != nullptr; }));
}

void NotePlayer::mix(float* samples, int frames, int channels) {
    std::lock_guard<std::mutex> lock(_voicesMutex);
    if (_sampleRate <= 0 || frames <= 0)
        return;
    // The headroom for this buffer: the voices weighed by how long they have rung.
    float sounding = 0.0f;
    for (const Voice& voice : _voices)
        if (voice.sample)
            sounding += piano_mix::voiceWeight(static_cast<double>(voice.position) / _sampleRate);
    const float target = piano_mix::headroomGain(sounding);
    const float seconds =
        target < _headroom ? piano_mix::kHeadroomAttackSeconds : piano_mix::kHeadroomReleaseSeconds;
    const float step = 1.0f - std::exp(-1.0f / (seconds * _sampleRate));
    _gains.resize(static_cast<std::size_t>(frames));
    for (float& gain : _gains) {
        _headroom += (target - _headroom) * step;
        gain = _headroom * kFromShort;
    }
    for (Voice& voice : _voices)
        if (voice.sample && !mixVoice(voice, samples, frames, channels))
            voice = Voice();
    for (Voice& voice : _fading)
        if (voice.sample && !mixVoice(voice, samples, frames, channels))
            voice = Voice();
}

bool NotePlayer::mixVoice(Voice& voice, float* samples, int frames, int channels) {
    const std::vector<int16_t>& sample = *voice.sample;
    std::size_t count = std::min(static_cast<std::size_t>(frames), sample.size() - voice.position);
    if (voice.fadeFrames > 0)
        count = std::min(count, static_cast<std::size_t>(voice.fadeFrames));
    const int16_t* in = sample.data() + voice.position;
    float* out = samples;
    for (std::size_t f = 0; f < count; ++f, out += channels) {
        float value = in[f] * _gains[f];
        if (voice.fadeFrames > 0)
            value *= static_cast<float>(voice.fadeFrames - static_cast<int>(f)) /
                     static_cast<float>(_stealFadeFrames + 1);
        if (channels >= 2) {
            out[0] += value * voice.left;
            out[1] += value * voice.right;
        } else {
            out[0] += value * (voice.left + voice.right) * 0.5f;
        }
    }
    voice.position += count;
    if (voice.fadeFrames > 0) {
        voice.fadeFrames -= static_cast<int>(count);
        if (voice.fadeFrames <= 0)
            return false;
    }
    return voice.position < sample.size();
}
