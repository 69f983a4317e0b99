/*
 * Exercises the SDL audio device layer and the effects and music backend built on it, using small
 * WAV files generated on the fly. Each test opens the device itself, directly or through the
 * fixture, and the fixture then tears down the backend before the device. An effect id leads to a
 * voice and the voice to a mixer channel, so the tests can ask SDL_mixer itself for the volume or
 * chunk in use. Sound is observed either through that state or through a post-mix listener that
 * reads the mixed samples.
 */
#include "tests/support/sdl/SdlStage.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/backends/sdl2/SdlAudioBackend.h"
#include "stagekit/platform/FileUtils.h"

#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

using namespace stagekit;

namespace {

// A mono 16-bit PCM WAV file of `frames` samples of `value`.
std::string wavBytes(int frames, int16_t value, int rate = 48000) {
    std::string out;
    // WAV fields are little-endian; shifting the bytes out one at a time gives that order on any
    // host.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    out += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: 36 bytes of remaining header plus the
    // samples. For 4800 frames dataBytes is 9600, so this is 9636.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame and bits per sample. They must agree with mono
    // 16-bit: 2 bytes a frame, so 96000 bytes a second at 48000 Hz.
    put32(static_cast<uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    out += "data";
    put32(dataBytes);
    for (int i = 0; i < frames; ++i)
        put16(static_cast<uint16_t>(value));
    return out;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The drivers are chosen before any test opens the device.
        SdlStage::useOffscreenDrivers();
        // Process id and test name keep test processes running side by side out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("sdl-audio-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The backend goes first, while the device it plays through is still open.
        backend.reset();
        SdlAudio::close();
        FileUtils::destroyInstance();
        std::error_code ec;
        // The error_code overload reports a failed removal instead of throwing, so cleanup cannot
        // fail the test.
        std::filesystem::remove_all(folder, ec);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = (folder / name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    void openBackend() {
        SdlAudio::Config config;
        // Few enough channels that a test can occupy them all with four voices.
        config.mixingChannels = 4;
        ASSERT_TRUE(SdlAudio::open(config));
        backend = std::make_unique<SdlAudioBackend>();
    }
    int channelVolumeOf(unsigned effect) {
        // A volume of -1 makes Mix_Volume report the channel's current value, 0 to 128, without
        // changing it.
        return Mix_Volume(SdlAudio::channelOf(backend->voiceOf(effect)), -1);
    }

    std::filesystem::path folder;
    std::unique_ptr<SdlAudioBackend> backend;
};

TEST_F(SdlAudioTest, OpensTheDeviceOnceWithTheAskedFormat) {
    SdlAudio::Config config;
    config.bufferFrames = 512;
    config.mixingChannels = 40;
    ASSERT_TRUE(SdlAudio::open(config));
    EXPECT_TRUE(SdlAudio::isOpen());
    EXPECT_EQ(SdlAudio::sampleRate(), 48000);
    EXPECT_EQ(SdlAudio::outputChannels(), 2);
    EXPECT_EQ(SdlAudio::mixingChannels(), 40);
    // Only a positive size is expected, not the 512 asked for, as the device may settle on
    // another.
    EXPECT_GT(SdlAudio::bufferFrames(), 0);
    EXPECT_TRUE(SdlAudio::open()); // already open: kept as it is
    EXPECT_EQ(SdlAudio::mixingChannels(), 40);
    SdlAudio::close();
    EXPECT_FALSE(SdlAudio::isOpen());
    EXPECT_EQ(SdlAudio::sampleRate(), 0);
}

TEST_F(SdlAudioTest, PostMixListenersHearWhatIsPlayedAndWherePanned) {
    openBackend();
    std::mutex mutex;
    std::condition_variable changed;
    int buffersWithSound = 0;
    bool rightSilentWhileLeftSounds = true;
    const int id =
        SdlAudio::addPostMixListener([&](const int16_t* samples, int frames, int channels) {
            bool sound = false;
            std::lock_guard<std::mutex> lock(mutex);
            for (int f = 0; f < frames; ++f) {
                // Samples are interleaved: in stereo, frame 3 has its left sample at index 6 and
                // its right at 7.
                const int16_t left = samples[f * channels], right = samples[f * channels + 1];
                if (left > 1000)
                    sound = true;
                // Once cleared the flag stays cleared, so a single leaking frame in any buffer is
                // enough to fail.
                if (left > 1000 && right != 0)
                    rightSilentWhileLeftSounds = false;
            }
            if (sound)
                ++buffersWithSound;
            changed.notify_all();
        });
    ASSERT_NE(id, 0);
    const std::string tone = write("tone.wav", wavBytes(48000, 12000));
    // The pan of -1 is fully left, which should leave the right channel at exactly zero.
    const unsigned effect = backend->playEffect(tone, true, 1.0f, -1.0f, 1.0f);
    ASSERT_NE(effect, 0u);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Waits for three sounding buffers rather than a fixed time; the 20 seconds only bound a
        // run in which nothing is heard.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(20),
                                     [&] { return buffersWithSound >= 3; }));
        EXPECT_TRUE(rightSilentWhileLeftSounds) << "panned fully left";
    }
    SdlAudio::removePostMixListener(id);
    EXPECT_GT(SdlAudio::mixedFrames(), 0u);
    EXPECT_GT(SdlAudio::bufferFrames(), 0);
}

TEST_F(SdlAudioTest, TheOldestVoiceGivesWayWhenEveryChannelIsBusy) {
    openBackend(); // 4 channels
    const std::string tone = write("tone.wav", wavBytes(4800, 8000));
    std::vector<uint64_t> voices;
    Mix_Chunk* chunk = Mix_LoadWAV(tone.c_str());
    ASSERT_NE(chunk, nullptr);
    for (int i = 0; i < 4; ++i)
        voices.push_back(SdlAudio::play(chunk, -1, 1.0f, 0.0f));
    for (uint64_t v : voices)
        EXPECT_TRUE(SdlAudio::isPlaying(v));
    // Noted before the fifth play, because afterwards the first voice no longer owns a channel.
    const int oldestChannel = SdlAudio::channelOf(voices[0]);
    const uint64_t fifth = SdlAudio::play(chunk, -1, 1.0f, 0.0f);
    EXPECT_TRUE(SdlAudio::isPlaying(fifth));
    EXPECT_EQ(SdlAudio::channelOf(fifth), oldestChannel);
    EXPECT_FALSE(SdlAudio::isPlaying(voices[0]));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(SdlAudio::isPlaying(voices[i]));
    // Stopping a voice that gave way does nothing to the one that took its channel.
    SdlAudio::stop(voices[0]);
    EXPECT_TRUE(SdlAudio::isPlaying(fifth));
    // Playback ends before the chunk the voices read from is freed.
    SdlAudio::stopAll();
    Mix_FreeChunk(chunk);
}

TEST_F(SdlAudioTest, EffectsPlayStopAndFollowTheEffectsVolume) {
    openBackend();
    const std::string tone = write("tone.wav", wavBytes(48000, 8000));
    backend->preloadEffect(tone);
    EXPECT_TRUE(backend->isEffectCached(tone));
    // The last argument is the effect's own gain: a plays at half and b at full, which shows that
    // gain and effects volume multiply.
    const unsigned a = backend->playEffect(tone, true, 1.0f, 0.0f, 0.5f);
    const unsigned b = backend->playEffect(tone, true, 1.0f, 0.0f, 1.0f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    // The channels mix at half their volume, which the master bus makes up: an effects
    // volume of 2 is the channel's whole.
    EXPECT_EQ(channelVolumeOf(a), 32);
    backend->setEffectsVolume(0.5f);
    // 128 x 0.5 for the halved mix x 0.5 effects volume x 0.5 gain = 16; b, with gain 1, gets 32.
    EXPECT_EQ(channelVolumeOf(a), 16);
    EXPECT_EQ(channelVolumeOf(b), 32);
    backend->setEffectsVolume(2.0f);
    EXPECT_EQ(channelVolumeOf(b), 128);
    // A volume of 5 would come to 320 for b, so the result is held at the channel's maximum of
    // 128.
    backend->setEffectsVolume(5.0f);
    EXPECT_EQ(channelVolumeOf(b), 128);
    backend->stopEffect(a);
    // A stopped effect's id maps to voice 0, while the other effect keeps its voice.
    EXPECT_EQ(backend->voiceOf(a), 0u);
    EXPECT_NE(backend->voiceOf(b), 0u);
    backend->stopAllEffects();
    EXPECT_EQ(backend->voiceOf(b), 0u);
}

TEST_F(SdlAudioTest, MissingOrBrokenFilesPlayNothing) {
    openBackend();
    const std::string broken = write("broken.wav", "not a sound");
    // Id 0 means nothing was played, both for a path that does not exist and for a file that
    // cannot be decoded.
    EXPECT_EQ(backend->playEffect((folder / "missing.wav").string(), false, 1, 0, 1), 0u);
    EXPECT_EQ(backend->playEffect(broken, false, 1, 0, 1), 0u);
    EXPECT_FALSE(backend->isEffectCached(broken));
}

TEST_F(SdlAudioTest, APitchPlaysAResampledCopy) {
    openBackend();
    const std::string tone = write("tone.wav", wavBytes(4800, 8000));
    const unsigned normal = backend->playEffect(tone, true, 1.0f, 0.0f, 1.0f);
    const unsigned higher = backend->playEffect(tone, true, 2.0f, 0.0f, 1.0f);
    Mix_Chunk* normalChunk = Mix_GetChunk(SdlAudio::channelOf(backend->voiceOf(normal)));
    Mix_Chunk* higherChunk = Mix_GetChunk(SdlAudio::channelOf(backend->voiceOf(higher)));
    ASSERT_NE(normalChunk, nullptr);
    ASSERT_NE(higherChunk, nullptr);
    // Twice the pitch needs half the samples: 4800 frames shrink to 2400, so the byte length
    // halves whatever the device format.
    EXPECT_EQ(higherChunk->alen, normalChunk->alen / 2);
}

TEST_F(SdlAudioTest, BackgroundMusicPausesAndResumes) {
    openBackend();
    SimpleAudioEngine* engine = SimpleAudioEngine::getInstance();
    engine->setBackend(backend.get());
    const std::string song = write("song.wav", wavBytes(48000, 4000));
    engine->playBackgroundMusic(song.c_str(), true);
    EXPECT_TRUE(backend->isBackgroundMusicLoaded());
    EXPECT_TRUE(Mix_PlayingMusic());
    engine->pauseBackgroundMusic();
    // Mix_PlayingMusic stays true for paused music, so the pause has to be read from
    // Mix_PausedMusic.
    EXPECT_TRUE(Mix_PausedMusic());
    engine->resumeBackgroundMusic();
    EXPECT_FALSE(Mix_PausedMusic());
    engine->stopBackgroundMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
    // The engine was given a raw pointer to the fixture's backend, so it is detached before
    // TearDown destroys that object.
    engine->setBackend(nullptr);
    SimpleAudioEngine::end();
}

} // namespace
