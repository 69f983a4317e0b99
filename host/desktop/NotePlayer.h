#pragma once

#include "host/desktop/SampleDecoder.h"
#include "host/desktop/VoicePool.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The piano of the desktop host: one preloaded sample per key, mixed into the shared audio
// device's master bus (SdlAudio) so that chords and accompaniment overlap. The samples stay
// mono at the device's rate, a quarter of what stereo at a resampled rate would take, and the
// player mixes its own voices, so the device's channels stay free for the sound effects. Each
// voice is panned by its key and every voice gives way by the headroom the number of sounding
// voices needs (piano_mix); when all of its voices sound, the one that started longest ago
// fades out over a few milliseconds and its voice plays the new note. The samples come from
// "music/<name>.mp3" in the package, decoded by a few worker threads; a key whose file is
// missing or does not decode gets a synthesised tone. The device is opened at kSampleRate when
// nobody has opened it; without a device the notes are silent.
class NotePlayer {
public:
    static constexpr int kDefaultVoices = 24;
    // The rate the package's notes are recorded at: a device opened at it resamples nothing.
    static constexpr int kSampleRate = 44100;
    // Called once the samples are ready, on a preloading thread (or, when asked again after
    // that, on the asking one).
    using PreloadCallback = std::function<void(const NotePlayer& player)>;

    explicit NotePlayer(PreloadCallback onPreloaded, int voices = kDefaultVoices);
    // Cancels the preload and waits for its thread; stops the voices and frees the samples.
    ~NotePlayer();
    NotePlayer(const NotePlayer&) = delete;
    NotePlayer& operator=(const NotePlayer&) = delete;

    // Loads every key's sample on worker threads, then reports. Once preloaded, reports again
    // at once; while preloading, does nothing more.
    void startPreload();
    // Asks the preloading threads to stop after the sample each is on: a preload cancelled
    // before its last sample never reports and leaves the player silent. Returns at once; any
    // thread, a preloading one too, may ask.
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

    // How many threads decode the samples.
    static int preloadThreadCount();

private:
    struct Voice {
        const std::vector<int16_t>* sample = nullptr; // null: silent
        std::size_t position = 0;
        float left = 0.0f, right = 0.0f; // the key's pan, times the note's gain
        int fadeFrames = 0;              // a stolen voice's frames left; 0: not fading
    };
    static constexpr int kFadingVoices = 8;

    void preload(int sampleRate);
    // One key's sample: its file's, else a synthesised one.
    void loadKey(int key, int sampleRate, sample_decoder::Scratch& scratch);
    // The last preloading thread to finish reports.
    void finishPreload();
    // Audio thread: adds the sounding voices to the device's stream.
    void mix(float* samples, int frames, int channels);
    // Adds one voice at the buffer's headroom gains; false once it has ended.
    bool mixVoice(Voice& voice, float* samples, int frames, int channels);

    PreloadCallback _onPreloaded;
    VoicePool _pool;
    std::vector<std::vector<int16_t>> _samples; // per key; each written by one preloading thread
    std::vector<std::thread> _workers;
    std::atomic<int> _nextKey{0};
    std::atomic<int> _runningWorkers{0};
    int _mixSource = 0;
    mutable std::mutex _voicesMutex; // the voices are mixed on the audio thread
    std::vector<Voice> _voices;
    Voice _fading[kFadingVoices]; // stolen voices on their way out
    int _sampleRate = 0;
    int _stealFadeFrames = 1;
    float _headroom = 1.0f;    // audio thread only
    std::vector<float> _gains; // per frame of a buffer; audio thread only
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
