#include "host/desktop/NotePlayer.h"

#include "host/desktop/PianoKeys.h"
#include "host/desktop/PianoSynth.h"

#include "stagekit/platform/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>

namespace {

// Leaves room for chords of many voices before the mix clips.
constexpr int kVoiceVolume = MIX_MAX_VOLUME * 3 / 4;
constexpr int kDefaultRate = 48000;

bool mixerOpen(int* frequency = nullptr) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0)
        return false;
    if (frequency)
        *frequency = rate;
    return true;
}

Mix_Chunk* chunkFromBytes(const void* bytes, std::size_t size) {
    if (size == 0)
        return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    return stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
}

} // namespace

NotePlayer::NotePlayer(PreloadCallback onPreloaded, int voices)
    : _onPreloaded(std::move(onPreloaded)), _pool(voices), _chunks(PianoKeys::KEY_COUNT, nullptr),
      _armed(new std::atomic<bool>[static_cast<std::size_t>(_pool.getVoiceCount())]) {
    for (int v = 0; v < _pool.getVoiceCount(); ++v)
        _armed[static_cast<std::size_t>(v)] = false;
}

NotePlayer::~NotePlayer() {
    if (_worker.joinable())
        _worker.join();
    if (_firstChannel >= 0 && mixerOpen())
        for (int v = 0; v < getVoiceCount(); ++v)
            Mix_HaltChannel(_firstChannel + v);
    for (Mix_Chunk* chunk : _chunks)
        if (chunk)
            Mix_FreeChunk(chunk);
}

void NotePlayer::startPreload() {
    if (_preloaded) {
        if (_onPreloaded)
            _onPreloaded();
        return;
    }
    if (_preloading.exchange(true))
        return;
    _worker = std::thread([this] { preload(); });
}

void NotePlayer::preload() {
    int rate = kDefaultRate;
    const bool open = mixerOpen(&rate);
    stagekit::FileUtils* files = stagekit::FileUtils::getInstance();
    for (int key = 0; key < PianoKeys::KEY_COUNT; ++key) {
        if (!open)
            break;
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
                PianoSynth::encodeWav(PianoSynth::render(key, rate), rate);
            chunk = chunkFromBytes(wav.data(), wav.size());
            if (chunk)
                ++_synthesised;
        }
        _chunks[static_cast<std::size_t>(key)] = chunk;
    }
    {
        std::lock_guard<std::mutex> lock(_doneMutex);
        _preloaded = true;
    }
    _done.notify_all();
    if (_onPreloaded)
        _onPreloaded();
}

bool NotePlayer::waitUntilPreloaded(double seconds) const {
    std::unique_lock<std::mutex> lock(_doneMutex);
    return _done.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return _preloaded.load(); });
}

bool NotePlayer::claimChannels() {
    if (_firstChannel >= 0)
        return true;
    if (!mixerOpen())
        return false;
    // A block after the channels already there, kept out of the mixer's own choice.
    const int existing = Mix_AllocateChannels(-1);
    if (Mix_AllocateChannels(existing + getVoiceCount()) < existing + getVoiceCount())
        return false;
    _firstChannel = existing;
    Mix_GroupChannels(_firstChannel, _firstChannel + getVoiceCount() - 1, 1);
    return true;
}

bool NotePlayer::playSound(const std::string& path) {
    const int key = PianoKeys::keyOf(PianoKeys::nameOfPath(path));
    if (key < 0 || !_preloaded)
        return false;
    Mix_Chunk* chunk = _chunks[static_cast<std::size_t>(key)];
    if (!chunk || !claimChannels())
        return false;
    const int voice = _pool.acquire([this](int v) { return Mix_Playing(_firstChannel + v) != 0; });
    const int channel = _firstChannel + voice;
    if (_pool.lastWasStolen()) {
        ++_stolen;
        Mix_HaltChannel(channel);
    }
    Mix_Volume(channel, kVoiceVolume);
    if (_firstMix) {
        _armed[static_cast<std::size_t>(voice)] = true;
        Mix_RegisterEffect(channel, &NotePlayer::firstMixEffect, nullptr, this);
    }
    return Mix_PlayChannel(channel, chunk, 0) >= 0;
}

int NotePlayer::getSoundingVoices() const {
    if (_firstChannel < 0 || !mixerOpen())
        return 0;
    int sounding = 0;
    for (int v = 0; v < getVoiceCount(); ++v)
        if (Mix_Playing(_firstChannel + v))
            ++sounding;
    return sounding;
}

void NotePlayer::firstMixEffect(int channel, void*, int, void* self) {
    auto* player = static_cast<NotePlayer*>(self);
    const int voice = channel - player->_firstChannel;
    if (voice < 0 || voice >= player->getVoiceCount())
        return;
    if (player->_armed[static_cast<std::size_t>(voice)].exchange(false) && player->_firstMix)
        player->_firstMix(voice);
}
