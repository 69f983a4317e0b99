#include "host/desktop/NotePlayer.h"

#include "host/desktop/PianoKeys.h"
#include "host/desktop/PianoSynth.h"

#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>

using stagekit::SdlAudio;

namespace {

// Leaves room for chords of many voices before the mix clips.
constexpr float kVoiceVolume = 0.75f;

Mix_Chunk* chunkFromBytes(const void* bytes, std::size_t size) {
    if (size == 0)
        return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    return stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
}

} // namespace

NotePlayer::NotePlayer(PreloadCallback onPreloaded, int voices)
    : _onPreloaded(std::move(onPreloaded)), _pool(voices),
      _voices(static_cast<std::size_t>(_pool.getVoiceCount()), 0),
      _chunks(PianoKeys::KEY_COUNT, nullptr) {}

NotePlayer::~NotePlayer() {
    cancelPreload();
    if (_worker.joinable())
        _worker.join();
    for (uint64_t voice : _voices)
        SdlAudio::stop(voice);
    for (Mix_Chunk* chunk : _chunks)
        if (chunk)
            Mix_FreeChunk(chunk);
}

void NotePlayer::startPreload() {
    if (_preloaded) {
        if (_onPreloaded)
            _onPreloaded(*this);
        return;
    }
    if (_preloading.exchange(true))
        return;
    // On this thread: opening the device and the decoders is not for a worker.
    const bool open = SdlAudio::open();
    if (open)
        Mix_Init(MIX_INIT_MP3);
    const int rate = open ? SdlAudio::sampleRate() : 0;
    _worker = std::thread([this, rate] { preload(rate); });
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
    stagekit::FileUtils* files = stagekit::FileUtils::getInstance();
    // Without a device there is nothing to convert the samples for: the notes stay silent.
    for (int key = 0; key < PianoKeys::KEY_COUNT && sampleRate > 0; ++key) {
        if (_cancelled)
            return;
        const std::string path = PianoKeys::samplePath(PianoKeys::names()[key]);
        Mix_Chunk* chunk = nullptr;
        if (files->isFileExist(path)) {
            stagekit::Data data = files->getDataFromFile(path);
            chunk = chunkFromBytes(data.data(), data.size());
            if (chunk)
                ++_loadedFiles;
        }
        if (!chunk) {
            const std::vector<uint8_t> wav =
                PianoSynth::encodeWav(PianoSynth::render(key, sampleRate), sampleRate);
            chunk = chunkFromBytes(wav.data(), wav.size());
            if (chunk)
                ++_synthesised;
        }
        _chunks[static_cast<std::size_t>(key)] = chunk;
    }
    if (_cancelled)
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
    const int key = PianoKeys::keyOf(PianoKeys::nameOfPath(path));
    if (key < 0 || !_preloaded)
        return false;
    Mix_Chunk* chunk = _chunks[static_cast<std::size_t>(key)];
    if (!chunk)
        return false;
    const int voice = _pool.acquire(
        [this](int v) { return SdlAudio::isPlaying(_voices[static_cast<std::size_t>(v)]); });
    uint64_t& id = _voices[static_cast<std::size_t>(voice)];
    if (_pool.lastWasStolen()) {
        ++_stolen;
        SdlAudio::stop(id);
    }
    id = SdlAudio::play(chunk, 0, kVoiceVolume, 0.0f);
    return id != 0;
}

int NotePlayer::getSoundingVoices() const {
    int sounding = 0;
    for (uint64_t voice : _voices)
        if (SdlAudio::isPlaying(voice))
            ++sounding;
    return sounding;
}
