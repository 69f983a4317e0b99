#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Mix_Chunk;

namespace stagekit {

// The one opened audio device and SDL2_mixer's channels, shared by the sound effects backend
// and the desktop host's note player. Voices come from one pool of channels: a new voice takes
// a free channel, or, when all are busy, the one that started longest ago.
// Everything meets on a master bus in float: the channels (mixed by SDL2_mixer at
// 1 / kEffectsHeadroom of their volume, so that effects may be asked up to that much louder
// than their files), then the mix sources, then a look-ahead peak limiter that keeps every
// sample below full scale.
// Call from the main thread, except where said otherwise.
class SdlAudio {
public:
    struct Config {
        // An app whose sounds are recorded at another rate opens at theirs, so that nothing
        // needs resampling.
        int sampleRate = 48000;
        // Frames per device buffer: 64 at 44.1 kHz is about 1.5 ms, which keeps a tap's note
        // within a few milliseconds of the touch on a busy machine too (the latency probe
        // measures it); a driver that cannot go so low picks its own.
        int bufferFrames = 64;
        // Voices that can sound at once.
        int mixingChannels = 32;
    };

    // The loudest an effect's volume may be: SDL2_mixer mixes the channels this much quieter
    // and the master bus makes it up, so two effects at full volume do not clip in the mixer.
    static constexpr float kEffectsHeadroom = 2.0f;
    // The limiter's ceiling: -1.5 dBFS, so that the peaks a converter finds between samples
    // stay under -1 dBTP.
    static constexpr float kCeiling = 0.84f;
    // The limiter's look-ahead, which every sound waits: 1.5 ms, well inside a tap's 10 ms.
    static constexpr float kLookAheadSeconds = 0.0015f;

    // Opens the device as 16-bit stereo (the device may change the rate and buffer size).
    // True when open, also when it already was (the config is then ignored).
    static bool open(const Config& config);
    static bool open() { return open(Config()); }
    // Stops every voice and the music and closes the device.
    static void close();
    static bool isOpen();

    // SDL's audio driver ("pulseaudio", "disk", "dummy"), "none" while closed.
    static std::string driverName();
    // 0 while closed.
    static int sampleRate();
    static int outputChannels();
    // The device's buffer size as the mixer calls it, the requested one until audio flows.
    static int bufferFrames();
    static int mixingChannels();
    // Frames the device has mixed since it opened; any thread.
    static uint64_t mixedFrames();

    // Frames every sound is delayed by on its way to the device (the limiter's look-ahead).
    static int latencyFrames();
    // The lowest gain the limiter applied since the last call (1: it never acted); any thread.
    static float takeLowestLimiterGain();

    // Called on the audio thread after the channels are mixed, to add sound of its own to the
    // master bus (interleaved floats, full scale 1), before the limiter. A source must be
    // quick and must not add or remove sources.
    using MixSource = std::function<void(float* samples, int frames, int channels)>;
    // Returns an id for removal; 0 when the device is not open.
    static int addMixSource(MixSource source);
    // Once it returns the source is not running and will not be called again.
    static void removeMixSource(int id);

    // Called on the audio thread before each buffer's sources are mixed, with the device frame
    // the buffer starts at. A recorder that keeps a game in step with the stream waits in it;
    // null removes it. The audio thread holds the device's lock meanwhile, so a gate must stop
    // waiting once lockWanted() is true: `wake` is called (on the thread that wants the lock)
    // just before SdlAudio takes it.
    using MixGate = std::function<void(uint64_t firstFrame)>;
    static void setMixGate(MixGate gate, std::function<void()> wake);
    static bool lockWanted();
    // Held around every SDL2_mixer call that takes the device's lock (playing, halting,
    // loading or freeing a chunk, the music), so that a waiting gate lets the lock go.
    class DeviceLock {
    public:
        DeviceLock();
        ~DeviceLock();
        DeviceLock(const DeviceLock&) = delete;
        DeviceLock& operator=(const DeviceLock&) = delete;
    };

    // Called on the audio thread after every mix with the interleaved 16-bit samples about to
    // go to the device. A listener must be quick and must not add or remove listeners.
    using PostMixListener = std::function<void(const int16_t* samples, int frames, int channels)>;
    // Returns an id for removal; 0 when the device is not open.
    static int addPostMixListener(PostMixListener listener);
    // Once it returns the listener is not running and will not be called again.
    static void removePostMixListener(int id);

    // Plays `chunk` `loops` extra times (-1 forever) at `volume` 0..kEffectsHeadroom, `pan` -1
    // (left) to 1 (right). Returns the voice, 0 when nothing plays. The chunk must outlive the
    // voice.
    static uint64_t play(Mix_Chunk* chunk, int loops, float volume, float pan);
    static void stop(uint64_t voice);
    static bool isPlaying(uint64_t voice);
    static void setVolume(uint64_t voice, float volume);
    // The channel a voice plays on, -1 when it has ended or was taken over.
    static int channelOf(uint64_t voice);
    static void stopAll();
};

} // namespace stagekit
