#pragma once

#include "host/desktop/VoicePool.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

// The piano of the desktop host: one preloaded sample per key, mixed through a block of
// SDL_mixer channels of its own so that chords and accompaniment overlap. The samples come
// from "music/<name>.mp3" in the package; a key whose file is missing gets a synthesised tone
// instead. Needs the mixer opened by the desktop backend; without it the notes are silent.
class NotePlayer {
public:
    static constexpr int DEFAULT_VOICES = 24;
    // Called once the samples are ready, on the preloading thread.
    using PreloadCallback = std::function<void()>;
    // Called on the audio thread when a voice's note is first mixed (latency probe).
    using FirstMixCallback = std::function<void(int voice)>;

    explicit NotePlayer(PreloadCallback onPreloaded, int voices = DEFAULT_VOICES);
    // Waits for the preloading thread; stops the voices and frees the samples.
    ~NotePlayer();
    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    // Loads every key's sample on a worker thread, then reports. Once preloaded, reports again
    // at once; while preloading, does nothing more.
    void startPreload();
    bool isPreloaded() const { return _preloaded; }
    // Waits, at most `seconds`, for the preload to finish.
    bool waitUntilPreloaded(double seconds) const;
    // Keys read from files and keys synthesised, once preloaded.
    int getLoadedFileCount() const { return _loadedFiles; }
    int getSynthesisedCount() const { return _synthesised; }

    // Starts a key's sample by its path ("music/c1.mp3") on a free voice, or on the one that
    // started longest ago. False when the key is unknown, not preloaded or the mixer is closed.
    bool playSound(const std::string& path);
    int getVoiceCount() const { return _pool.getVoiceCount(); }
    // Voices sounding now.
    int getSoundingVoices() const;
    // How many plays cut a sounding voice short.
    int getStolenCount() const { return _stolen; }
    // The mixer channel a voice plays on, -1 without a mixer.
    int getChannel(int voice) const { return _firstChannel < 0 ? -1 : _firstChannel + voice; }

    // Set while nothing plays: the audio thread reads it without a lock.
    void setFirstMixCallback(FirstMixCallback callback) { _firstMix = std::move(callback); }

private:
    void preload();
    // Claims the block of mixer channels, once, when the mixer is open.
    bool claimChannels();
    static void firstMixEffect(int channel, void* stream, int length, void* self);

    PreloadCallback _onPreloaded;
    VoicePool _pool;
    int _firstChannel = -1;
    std::vector<Mix_Chunk*> _chunks; // per key; written only by the preloading thread
    std::thread _worker;
    std::atomic<bool> _preloaded{false};
    std::atomic<bool> _preloading{false};
    std::atomic<int> _loadedFiles{0};
    std::atomic<int> _synthesised{0};
    int _stolen = 0;
    mutable std::mutex _doneMutex;
    mutable std::condition_variable _done;

    FirstMixCallback _firstMix;
    std::unique_ptr<std::atomic<bool>[]> _armed; // per voice: waiting for its first mix
};
