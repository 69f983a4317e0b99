#pragma once

#include "host/desktop/VoicePool.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

// The piano of the desktop host: one preloaded sample per key, mixed on the shared audio
// device (SdlAudio) so that chords and accompaniment overlap. It keeps to a number of voices
// of its own, so sound effects always find a channel; when all of them sound, the one that
// started longest ago gives way. The samples come from "music/<name>.mp3" in the package; a
// key whose file is missing gets a synthesised tone. The device is opened with its defaults
// when nobody has opened it; without a device the notes are silent.
class NotePlayer {
public:
    static constexpr int DEFAULT_VOICES = 24;
    // Called once the samples are ready, on the preloading thread (or, when asked again
    // after that, on the asking one).
    using PreloadCallback = std::function<void(const NotePlayer& player)>;

    explicit NotePlayer(PreloadCallback onPreloaded, int voices = DEFAULT_VOICES);
    // Cancels the preload and waits for its thread; stops the voices and frees the samples.
    ~NotePlayer();
    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    // Loads every key's sample on a worker thread, then reports. Once preloaded, reports again
    // at once; while preloading, does nothing more.
    void startPreload();
    // Asks the preloading thread to stop after the sample it is on: a preload cancelled before
    // its last sample never reports and leaves the player silent. Returns at once; any thread,
    // the preloading one too, may ask.
    void cancelPreload();
    bool isPreloaded() const { return _preloaded; }
    // Waits, at most `seconds`, for the preload to finish and be reported. False at once when
    // it was cancelled.
    bool waitUntilPreloaded(double seconds) const;
    // Keys read from files and keys synthesised, once preloaded.
    int getLoadedFileCount() const { return _loadedFiles; }
    int getSynthesisedCount() const { return _synthesised; }

    // Starts a key's sample by its path ("music/c1.mp3") on a free voice, or on the one that
    // started longest ago. False when the key is unknown, not preloaded or there is no device.
    bool playSound(const std::string& path);
    int getVoiceCount() const { return _pool.getVoiceCount(); }
    // Voices sounding now.
    int getSoundingVoices() const;
    // How many plays cut a sounding voice short.
    int getStolenCount() const { return _stolen; }

private:
    void preload(int sampleRate);

    PreloadCallback _onPreloaded;
    VoicePool _pool;
    std::vector<uint64_t> _voices;   // the device's voice id per voice of ours
    std::vector<Mix_Chunk*> _chunks; // per key; written only by the preloading thread
    std::thread _worker;
    std::atomic<bool> _preloaded{false};
    std::atomic<bool> _preloading{false};
    std::atomic<bool> _cancelled{false};
    std::atomic<int> _loadedFiles{0};
    std::atomic<int> _synthesised{0};
    int _stolen = 0;
    mutable std::mutex _doneMutex;
    mutable std::condition_variable _done;
    bool _reported = false; // guarded by _doneMutex
    bool _ended = false;    // reported or cancelled; guarded by _doneMutex
};
