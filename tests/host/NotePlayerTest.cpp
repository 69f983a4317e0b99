#include "JavaSide.h"

#include "host/common/PianoKeys.h"
#include "host/common/PianoMix.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/PianoSynth.h"

#include "stagekit/backends/sdl2/SdlAudio.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/PlatformCall.h"
#include "tests/support/Stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

using namespace stagekit;

namespace {

const char* const kNotePlayer = "org/stagekit/cpp/SoundNotePlayer";
// Preloading synthesises up to 88 notes; generous for a loaded machine.
constexpr double kPreloadBound = 120.0;

// A host on a stage with the audio device of SDL's dummy driver: mixing runs, nothing is heard.
class NoteStage : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        javaSideCalls().reset();
        ASSERT_TRUE(SdlAudio::open());
        stage = std::make_unique<Stage>();
        stage->run(Scene::create());
    }
    void TearDown() override {
        host.reset();
        stage.reset();
        SdlAudio::close();
    }
    void startHost(int voices) {
        DesktopHostOptions options;
        options.voices = voices;
        host = std::make_unique<DesktopHost>(options);
    }
    void preload() {
        PlatformCall::getInstance()->callStaticVoidMethod(kNotePlayer, "startPreload", "()V");
        ASSERT_TRUE(host->getNotePlayer().waitUntilPreloaded(kPreloadBound));
    }
    bool play(const std::string& name) {
        const int before =
            host->getNotePlayer().getStolenCount() + host->getNotePlayer().getSoundingVoices();
        PlatformCall::getInstance()->callStaticVoidMethod(kNotePlayer, "playSound",
                                                          "(Ljava/lang/String;)V",
                                                          {Value(piano_keys::samplePath(name))});
        return host->getNotePlayer().getStolenCount() + host->getNotePlayer().getSoundingVoices() >
               before;
    }

    std::unique_ptr<Stage> stage;
    std::unique_ptr<DesktopHost> host;
};

} // namespace

TEST_F(NoteStage, PreloadReportsOnceEveryKeyHasASample) {
    const std::vector<int16_t> tone = piano_synth::render(39, 22050, 0.2f);
    const std::vector<uint8_t> wav = piano_synth::encodeWav(tone, 22050);
    stage->writeFile("music/c1.mp3", std::string(wav.begin(), wav.end()));
    startHost(NotePlayer::kDefaultVoices);

    EXPECT_FALSE(play("c1")); // nothing sounds before the preload
    preload();
    EXPECT_EQ(javaSideCalls().preloadCompleted, 1);
    EXPECT_EQ(host->getNotePlayer().getLoadedFileCount(), 1);
    EXPECT_EQ(host->getNotePlayer().getSynthesisedCount(), 87);
    for (const std::string& name : piano_keys::names())
        EXPECT_TRUE(play(name)) << name;
    EXPECT_FALSE(play("mute"));

    // Asked again, it reports again without loading anything.
    preload();
    EXPECT_EQ(javaSideCalls().preloadCompleted, 2);
    EXPECT_EQ(host->getNotePlayer().getSynthesisedCount(), 87);
}

TEST_F(NoteStage, ManyNotesKeepToTheVoicesOfThePlayer) {
    const int voices = 4;
    startHost(voices);
    preload();
    ASSERT_GT(SdlAudio::mixingChannels(), voices);
    const char* chord[] = {"c1", "e1", "g1", "c2", "e2", "g2", "c3", "e3", "g3", "c4"};
    for (const char* name : chord) {
        EXPECT_TRUE(play(name)) << name;
        EXPECT_LE(host->getNotePlayer().getSoundingVoices(), voices);
    }
    EXPECT_GE(host->getNotePlayer().getSoundingVoices(), 1);
}

TEST_F(NoteStage, APlayedNoteIsMixedIntoTheDevicesStreamOnBothSides) {
    // A steady level: what reaches the stream is that level at the voice's gain, panned by the
    // key (c1, middle C, sits a little left of the centre).
    const std::vector<int16_t> tone(SdlAudio::sampleRate(), 16000);
    const std::vector<uint8_t> wav = piano_synth::encodeWav(tone, SdlAudio::sampleRate());
    stage->writeFile("music/c1.mp3", std::string(wav.begin(), wav.end()));
    startHost(NotePlayer::kDefaultVoices);
    preload();

    std::mutex mutex;
    std::condition_variable heard;
    int16_t left = 0, right = 0;
    const int listener =
        SdlAudio::addPostMixListener([&](const int16_t* samples, int frames, int channels) {
            std::lock_guard<std::mutex> lock(mutex);
            for (int f = 0; f < frames && channels >= 2; ++f) {
                left = std::max(left, samples[f * channels]);
                right = std::max(right, samples[f * channels + 1]);
            }
            heard.notify_all();
        });
    ASSERT_NE(listener, 0);
    EXPECT_TRUE(play("c1"));
    EXPECT_TRUE(play("c1")); // a second voice of the same key adds to the first
    {
        std::unique_lock<std::mutex> lock(mutex);
        heard.wait_for(lock, std::chrono::seconds(30), [&] { return left > 0; });
    }
    SdlAudio::removePostMixListener(listener);
    const piano_mix::Gains pan = piano_mix::panGains(piano_mix::panOf(piano_keys::keyOf("c1")));
    // Two voices: each between the headroom two voices leave and its whole gain.
    const double voice = 16000.0 * piano_mix::kNoteGain;
    EXPECT_GT(left, right);
    EXPECT_NEAR(static_cast<double>(right) / left, pan.right / pan.left, 0.01);
    EXPECT_GE(left, 2.0 * voice * pan.left * piano_mix::headroomGain(2.0f) - 2.0);
    EXPECT_LE(left, 2.0 * voice * pan.left + 2.0);
}

TEST_F(NoteStage, AStolenVoiceFadesOutInsteadOfStopping) {
    // One voice: a steady level on c1, then d1 (silence) takes its voice. Cut short, the
    // stream would drop from the level to nothing between two samples; faded, it passes
    // through the levels between for a few milliseconds.
    const std::vector<int16_t> level(SdlAudio::sampleRate(), 16000);
    const std::vector<int16_t> silence(SdlAudio::sampleRate(), 0);
    const std::vector<uint8_t> loud = piano_synth::encodeWav(level, SdlAudio::sampleRate());
    const std::vector<uint8_t> quiet = piano_synth::encodeWav(silence, SdlAudio::sampleRate());
    stage->writeFile("music/c1.mp3", std::string(loud.begin(), loud.end()));
    stage->writeFile("music/d1.mp3", std::string(quiet.begin(), quiet.end()));
    startHost(1);
    preload();

    std::mutex mutex;
    std::condition_variable heard;
    std::vector<int16_t> left;
    const int listener =
        SdlAudio::addPostMixListener([&](const int16_t* samples, int frames, int channels) {
            std::lock_guard<std::mutex> lock(mutex);
            for (int f = 0; f < frames; ++f)
                left.push_back(samples[f * channels]);
            heard.notify_all();
        });
    ASSERT_NE(listener, 0);
    const auto sounding = [&] { return !left.empty() && left.back() > 8000; };
    ASSERT_TRUE(play("c1"));
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(heard.wait_for(lock, std::chrono::seconds(30), sounding));
    }
    ASSERT_TRUE(play("d1"));
    EXPECT_EQ(host->getNotePlayer().getStolenCount(), 1);
    std::size_t stolenAt = 0;
    {
        std::unique_lock<std::mutex> lock(mutex);
        stolenAt = left.size();
        ASSERT_TRUE(heard.wait_for(lock, std::chrono::seconds(30), [&] {
            return left.size() > stolenAt + 4096 && left.back() == 0;
        }));
    }
    SdlAudio::removePostMixListener(listener);
    const int full = *std::max_element(left.begin(), left.end());
    // A buffer may have been mixed between the steal and reading where the stream was.
    const std::size_t from = stolenAt > 512 ? stolenAt - 512 : 0;
    const auto between =
        std::count_if(left.begin() + static_cast<long>(from), left.end(),
                      [full](int16_t v) { return v > full / 10 && v < full * 9 / 10; });
    const auto fadeFrames =
        static_cast<long>(piano_mix::kStealFadeSeconds * SdlAudio::sampleRate());
    EXPECT_GT(between, fadeFrames / 2);
    EXPECT_LT(between, fadeFrames * 2);
}

TEST_F(NoteStage, ManyLoudVoicesStayUnderTheCeiling) {
    // Full-scale tones on every voice and more: the headroom and the limiter keep every
    // sample under the ceiling, without a step.
    std::vector<int16_t> tone(SdlAudio::sampleRate() / 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(32767.0 * std::sin(i * 2.0 * M_PI * 220.0 / 44100.0));
    const std::vector<uint8_t> wav = piano_synth::encodeWav(tone, SdlAudio::sampleRate());
    for (const char* name : {"a", "c1", "e1", "a1"})
        stage->writeFile(piano_keys::samplePath(name), std::string(wav.begin(), wav.end()));
    startHost(4);
    preload();

    std::mutex mutex;
    std::condition_variable heard;
    int loudest = 0, largestStep = 0, buffers = 0;
    int16_t last = 0;
    const int listener =
        SdlAudio::addPostMixListener([&](const int16_t* samples, int frames, int channels) {
            std::lock_guard<std::mutex> lock(mutex);
            for (int f = 0; f < frames; ++f) {
                const int16_t l = samples[f * channels];
                loudest = std::max({loudest, std::abs(static_cast<int>(l)),
                                    std::abs(static_cast<int>(samples[f * channels + 1]))});
                largestStep = std::max(largestStep, std::abs(l - last));
                last = l;
            }
            ++buffers;
            heard.notify_all();
        });
    ASSERT_NE(listener, 0);
    for (int round = 0; round < 3; ++round)
        for (const char* name : {"a", "c1", "e1", "a1"})
            EXPECT_TRUE(play(name));
    EXPECT_EQ(host->getNotePlayer().getStolenCount(), 8);
    {
        std::unique_lock<std::mutex> lock(mutex);
        heard.wait_for(lock, std::chrono::seconds(30), [&] { return buffers >= 40; });
    }
    SdlAudio::removePostMixListener(listener);
    EXPECT_GT(loudest, 16000);
    EXPECT_LE(loudest, static_cast<int>(SdlAudio::kCeiling * 32767.0f) + 1);
    // The limiter lowers its gain along a ramp, so a 220 Hz tone at the ceiling moves little
    // more than its own slope from one sample to the next; a step of the gain would jump by
    // a good part of full scale.
    EXPECT_LT(largestStep, 32767 / 8);
}

namespace {

NotePlayer* gCancelledOnRead = nullptr;
std::atomic<int> gReads{0};

// Reading a sample file cancels the preload it is part of.
void cancelOnRead(const std::string&, unsigned char*, int32_t*, int32_t) {
    ++gReads;
    if (gCancelledOnRead)
        gCancelledOnRead->cancelPreload();
}

} // namespace

TEST_F(NoteStage, ACancelledPreloadStopsAtTheNextSampleAndNeverReports) {
    // Every key has a file and every read cancels: a worker that read one reads no other, and
    // none goes on to decode or synthesise what it read.
    for (const std::string& name : piano_keys::names())
        stage->writeFile(piano_keys::samplePath(name), "not a sound");
    FileUtils::getInstance()->setDataDecodeFun(cancelOnRead);
    FileUtils::getInstance()->setEnableDataCrypto("mp3", 0);
    gReads = 0;
    int reports = 0;
    {
        NotePlayer player([&reports](const NotePlayer&) { ++reports; });
        gCancelledOnRead = &player;
        player.startPreload();
        EXPECT_FALSE(player.waitUntilPreloaded(kPreloadBound));
        gCancelledOnRead = nullptr;
        EXPECT_FALSE(player.isPreloaded());
        EXPECT_FALSE(player.playSound(piano_keys::samplePath("c1")));
        EXPECT_EQ(player.getSynthesisedCount(), 0);
        EXPECT_EQ(player.getLoadedFileCount(), 0);
    }
    EXPECT_GE(gReads.load(), 1);
    EXPECT_LE(gReads.load(), NotePlayer::preloadThreadCount());
    EXPECT_EQ(reports, 0);
    FileUtils::getInstance()->setDataDecodeFun(nullptr);
}
