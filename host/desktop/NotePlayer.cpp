#include "host/desktop/NotePlayer.h"

#include "host/common/PianoKeys.h"
#include "host/desktop/PianoSynth.h"
#include "host/desktop/SampleDecoder.h"

#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/platform/FileUtils.h"

#include <algorithm>
#include <chrono>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

using stagekit::SdlAudio;

namespace {

// Leaves room for chords of many voices before the mix clips: 96 of 128.
constexpr int kVoiceVolume = 96;
constexpr int kVoiceVolumeShift = 7;
// Decoding is short work; more threads than this only crowd the start-up.
constexpr int kMaxPreloadThreads = 4;

// The notes are wanted by the first tap, the pictures by the first frame: on a busy machine
// the start-up's own thread goes first. Linux gives each thread its own niceness.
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
    if (open)
        _mixSource = SdlAudio::addMixSource(
            [this](int16_t* samples, int frames, int channels) { mix(samples, frames, channels); });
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
    // Without a device there is nothing to decode the samples for: the notes stay silent.
    for (int key = _nextKey++; key < piano_keys::kKeyCount && sampleRate > 0; key = _nextKey++) {
        if (_cancelled)
            return;
        loadKey(key, sampleRate);
    }
    finishPreload();
}

void NotePlayer::loadKey(int key, int sampleRate) {
    stagekit::FileUtils* files = stagekit::FileUtils::getInstance();
    const std::string path = piano_keys::samplePath(piano_keys::names()[key]);
    std::vector<int16_t> sample;
    if (files->isFileExist(path)) {
        stagekit::Data data = files->getDataFromFile(path);
        // A preload cancelled while the file was read stops before any more work.
        if (_cancelled)
            return;
        sample = sample_decoder::decodeMono(data.data(), data.size(), sampleRate);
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
    std::lock_guard<std::mutex> lock(_voicesMutex);
    const int voice = _pool.acquire(
        [this](int v) { return _voices[static_cast<std::size_t>(v)].sample != nullptr; });
    if (_pool.lastWasStolen())
        ++_stolen;
    _voices[static_cast<std::size_t>(voice)] = Voice{&sample, 0};
    return true;
}

int NotePlayer::getSoundingVoices() const {
    std::lock_guard<std::mutex> lock(_voicesMutex);
    return static_cast<int>(std::count_if(_voices.begin(), _voices.end(),
                                          [](const Voice& v) { return v.sample != nullptr; }));
}

void NotePlayer::mix(int16_t* samples, int frames, int channels) {
    std::lock_guard<std::mutex> lock(_voicesMutex);
    for (Voice& voice : _voices) {
        if (!voice.sample)
            continue;
        const std::vector<int16_t>& sample = *voice.sample;
        const std::size_t count =
            std::min(static_cast<std::size_t>(frames), sample.size() - voice.position);
        int16_t* out = samples;
        for (std::size_t f = 0; f < count; ++f) {
            const int value = (sample[voice.position + f] * kVoiceVolume) >> kVoiceVolumeShift;
            for (int c = 0; c < channels; ++c, ++out)
                *out = static_cast<int16_t>(std::clamp(*out + value, -32768, 32767));
        }
        voice.position += count;
        if (voice.position >= sample.size())
            voice = Voice();
    }
}
