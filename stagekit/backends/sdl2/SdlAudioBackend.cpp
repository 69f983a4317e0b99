/*
 * Turns effect paths into SDL2_mixer chunks and starts them as SdlAudio voices, keeping its own
 * map from the ids it hands out to voices and gains. Playing goes through chunkFor, which loads or
 * finds the chunk and picks a resampled copy for other pitches, then to SdlAudio::play. Later
 * calls reach the voice through the id. Music takes a separate path, with one piece at a time held
 * together with the bytes it reads. Cached chunks stay until end(), which silences everything
 * before freeing them.
 */
#include "stagekit/backends/sdl2/SdlAudioBackend.h"

#include "stagekit/backends/sdl2/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace stagekit {

namespace {

constexpr float kMinPitch = 0.25f;
constexpr float kMaxPitch = 4.0f;

// A copy of `source` played `pitch` times faster, by linear interpolation. The chunk holds
// the device's 16-bit samples; null for any other format.
Mix_Chunk* resample(const Mix_Chunk* source, float pitch) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS || channels <= 0)
        return nullptr;
    const auto* in = reinterpret_cast<const int16_t*>(source->abuf);
    const std::size_t inFrames = source->alen / (sizeof(int16_t) * channels);
    // Speeding up shortens the copy: 1000 frames at pitch 2 become 500, at pitch 0.25 they become
    // 4000.
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / pitch);
    if (inFrames < 2 || outFrames == 0)
        return nullptr;
    const std::size_t bytes = outFrames * channels * sizeof(int16_t);
    auto* out = static_cast<int16_t*>(SDL_malloc(bytes));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!out || !chunk) {
        SDL_free(out);
        SDL_free(chunk);
        return nullptr;
    }
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double position = static_cast<double>(i) * pitch;
        // At pitch 1.5, output frame 3 reads position 4.5, halfway between frames 4 and 5. Slowed
        // copies can end past the last input frame: 10 frames at 0.5 give 20, and frame 19 reads
        // 9.5, so the neighbour is clamped to frame 9 and the last sample is held.
        const std::size_t a = std::min(static_cast<std::size_t>(position), inFrames - 1);
        const std::size_t b = std::min(a + 1, inFrames - 1);
        const double t = position - static_cast<double>(a);
        for (int c = 0; c < channels; ++c) {
            const double v = in[a * channels + c] * (1.0 - t) + in[b * channels + c] * t;
            out[i * channels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    chunk->allocated = 1; // Mix_FreeChunk frees both with SDL_free
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = static_cast<Uint32>(bytes);
    chunk->volume = source->volume;
    return chunk;
}

} // namespace

SdlAudioBackend::SdlAudioBackend() {
    SdlAudio::open();
}

SdlAudioBackend::~SdlAudioBackend() {
    end();
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path, float pitch) {
    if (!SdlAudio::isOpen() || path.empty())
        return nullptr;
    auto it = _chunks.find(path);
    if (it == _chunks.end()) {
        Mix_Chunk* chunk = nullptr;
        Data data = FileUtils::getInstance()->getDataFromFile(path);
        if (!data.empty()) {
            // The lock covers decoding alone, so the file is read without holding up the audio
            // thread. The mixer decodes into memory of its own, which lets `data` go at the end of
            // this block.
            SdlAudio::DeviceLock deviceLock;
            chunk =
                Mix_LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
            if (!chunk)
                SDL_Log("SdlAudioBackend: cannot decode %s: %s", path.c_str(), Mix_GetError());
        }
        // A null goes into the map as well, so a bad file is read and logged once until end()
        // clears the map.
        it = _chunks.emplace(path, chunk).first;
    }
    Mix_Chunk* chunk = it->second;
    // Written as a negation so that NaN, like zero and negative pitches, gives the unpitched
    // chunk.
    if (!chunk || !(pitch > 0.0f))
        return chunk;
    // Whole percents bound the number of copies per path: 1.337 shares the copy for 134, 1.004
    // rounds to 100 and needs none, and 9 is clamped to 400.
    const int percent =
        static_cast<int>(std::lround(std::clamp(pitch, kMinPitch, kMaxPitch) * 100.0f));
    if (percent == 100)
        return chunk;
    auto key = std::make_pair(path, percent);
    auto pitched = _pitched.find(key);
    if (pitched == _pitched.end())
        pitched = _pitched.emplace(key, resample(chunk, percent / 100.0f)).first;
    // When resampling failed, the effect still plays, at its original pitch.
    return pitched->second ? pitched->second : chunk;
}

void SdlAudioBackend::forgetFinishedEffects() {
    for (auto it = _effects.begin(); it != _effects.end();)
        it = SdlAudio::isPlaying(it->second.voice) ? std::next(it) : _effects.erase(it);
}

void SdlAudioBackend::preloadEffect(const std::string& path) {
    chunkFor(path, 1.0f);
}

unsigned SdlAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                     float gain) {
    Mix_Chunk* chunk = chunkFor(path, pitch);
    if (!chunk)
        return 0;
    const float g = gain > 0.0f ? gain : 0.0f;
    const uint64_t voice = SdlAudio::play(chunk, loop ? -1 : 0, g * _effectsVolume, pan);
    if (voice == 0)
        return 0;
    // Effects that end by themselves leave their entries behind, so the map is swept once it
    // reaches 64. Entries still playing survive the sweep.
    if (_effects.size() >= 64)
        forgetFinishedEffects();
    // Id 0 means that nothing plays, so the counter skips it when it wraps.
    const unsigned id = _nextId++;
    if (_nextId == 0)
        _nextId = 1;
    // The gain is stored without the effects volume, so that setEffectsVolume can rescale a
    // running voice from it.
    _effects[id] = Effect{voice, g};
    return id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    auto it = _effects.find(id);
    if (it == _effects.end())
        return;
    SdlAudio::stop(it->second.voice);
    _effects.erase(it);
}

void SdlAudioBackend::stopAllEffects() {
    for (const auto& entry : _effects)
        SdlAudio::stop(entry.second.voice);
    _effects.clear();
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    // A volume of 3 is held to 2, so a running effect of gain 0.5 is then set to 1.
    _effectsVolume = volume > 0.0f ? std::min(volume, SdlAudio::kEffectsHeadroom) : 0.0f;
    for (const auto& entry : _effects)
        SdlAudio::setVolume(entry.second.voice, entry.second.gain * _effectsVolume);
}

uint64_t SdlAudioBackend::voiceOf(unsigned id) const {
    auto it = _effects.find(id);
    return it != _effects.end() && SdlAudio::isPlaying(it->second.voice) ? it->second.voice : 0;
}

bool SdlAudioBackend::isEffectCached(const std::string& path) const {
    auto it = _chunks.find(path);
    return it != _chunks.end() && it->second != nullptr;
}

void SdlAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    // stopBackgroundMusic takes a DeviceLock too, so the lock has to nest on one thread.
    SdlAudio::DeviceLock deviceLock;
    // Runs before the new file is looked at, so the old music ends even when the new one cannot be
    // loaded.
    stopBackgroundMusic();
    if (!SdlAudio::isOpen())
        return;
    _musicData = FileUtils::getInstance()->getDataFromFile(path);
    if (_musicData.empty())
        return;
    _music = Mix_LoadMUS_RW(
        SDL_RWFromConstMem(_musicData.data(), static_cast<int>(_musicData.size())), 1);
    if (!_music) {
        SDL_Log("SdlAudioBackend: cannot decode music %s: %s", path.c_str(), Mix_GetError());
        _musicData.clear();
        return;
    }
    // Music counts total plays, so 1 is once, whereas SdlAudio::play counts extra ones.
    Mix_PlayMusic(_music, loop ? -1 : 1);
}

void SdlAudioBackend::stopBackgroundMusic() {
    SdlAudio::DeviceLock deviceLock;
    if (!_music)
        return;
    if (SdlAudio::isOpen())
        Mix_HaltMusic();
    // The music goes before its bytes are cleared, because it reads from them until it is freed.
    Mix_FreeMusic(_music);
    _music = nullptr;
    _musicData.clear();
}

void SdlAudioBackend::pauseBackgroundMusic() {
    SdlAudio::DeviceLock deviceLock;
    if (_music && SdlAudio::isOpen())
        Mix_PauseMusic();
}

void SdlAudioBackend::resumeBackgroundMusic() {
    SdlAudio::DeviceLock deviceLock;
    if (_music && SdlAudio::isOpen())
        Mix_ResumeMusic();
}

// The device stays open, as others share it, and the emptied maps fill again if effects are played
// later. A second call, such as the destructor's, finds nothing left to free.
void SdlAudioBackend::end() {
    SdlAudio::DeviceLock deviceLock;
    stopAllEffects();
    stopBackgroundMusic();
    // Freeing a chunk halts any channel still playing it.
    for (auto& entry : _pitched)
        if (entry.second)
            Mix_FreeChunk(entry.second);
    _pitched.clear();
    for (auto& entry : _chunks)
        if (entry.second)
            Mix_FreeChunk(entry.second);
    _chunks.clear();
}

} // namespace stagekit
