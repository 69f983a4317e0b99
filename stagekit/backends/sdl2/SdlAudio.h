#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Mix_Chunk;

namespace stagekit {

// The one opened audio device and SDL2_mixer's channels, shared by the sound effects backend
// and the desktop host's note player. Voices come from one pool of channels: a new voice takes
// a free channel, or, when all are busy, the one that started longest ago.
// Call from the main thread, except where said otherwise.
class SdlAudio {
public:
    struct Config {
        // An app whose sounds are recorded at another rate opens at theirs, so that nothing
        // needs resampling.
        int sampleRate = 48000;
        // Frames per device buffer: 128 at 48 kHz is about 2.7 ms, which keeps a tap's note
        // within a few milliseconds of the touch (the gallery's latency probe measures it).
        int bufferFrames = 128;
        // Voices that can sound at once.
        int mixingChannels = 32;
    };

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

    // Called on the audio thread after the channels are mixed, to add sound of its own to the
    // interleaved 16-bit samples (saturating), before the post-mix listeners hear them. A
    // source must be quick and must not add or remove sources.
    using MixSource = std::function<void(int16_t* samples, int frames, int channels)>;
    // Returns an id for removal; 0 when the device is not open.
    static int addMixSource(MixSource source);
    // Once it returns the source is not running and will not be called again.
    static void removeMixSource(int id);

    // Called on the audio thread after every mix with the interleaved 16-bit samples about to
    // go to the device. A listener must be quick and must not add or remove listeners.
    using PostMixListener = std::function<void(const int16_t* samples, int frames, int channels)>;
    // Returns an id for removal; 0 when the device is not open.
    static int addPostMixListener(PostMixListener listener);
    // Once it returns the listener is not running and will not be called again.
    static void removePostMixListener(int id);

    // Plays `chunk` `loops` extra times (-1 forever) at `volume` 0..1, `pan` -1 (left) to 1
    // (right). Returns the voice, 0 when nothing plays. The chunk must outlive the voice.
    static uint64_t play(Mix_Chunk* chunk, int loops, float volume, float pan);
    static void stop(uint64_t voice);
    static bool isPlaying(uint64_t voice);
    static void setVolume(uint64_t voice, float volume);
    // The channel a voice plays on, -1 when it has ended or was taken over.
    static int channelOf(uint64_t voice);
    static void stopAll();
};

} // namespace stagekit
