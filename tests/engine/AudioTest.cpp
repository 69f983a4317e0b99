/*
 * Drives the audio engine with a backend that records calls instead of making sound, and compares
 * those calls with the state the engine reports. The engine resolves paths, limits the volume and
 * tracks whether music plays; the backend receives the outcome. Engine and file utilities are
 * singletons, so they are torn down around each test, and the fixture lays out a small package
 * with one sound under the root and one under a search path.
 */
#include "tests/support/TempDir.h"

#include "stagekit/audio/SimpleAudioEngine.h"
#include "stagekit/backends/headless/RecordingAudioBackend.h"
#include "stagekit/platform/FileUtils.h"

#include <gtest/gtest.h>

using namespace stagekit;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // State left by an earlier test, such as a volume, a backend or search paths, would
        // otherwise leak into this one.
        SimpleAudioEngine::end();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setPackageRoot(package.path());
        package.write("audio/use_coin.mp3", "mp3");
        package.write("english/audio/click.mp3", "mp3");
        FileUtils::getInstance()->addSearchPath("english");
        audio = SimpleAudioEngine::getInstance();
        audio->setBackend(&recorded);
    }
    void TearDown() override {
        // The engine holds a pointer to the recorder, a member of this fixture, so it has to end
        // before the fixture is destroyed.
        SimpleAudioEngine::end();
        FileUtils::destroyInstance();
    }

    TempDir package;
    SimpleAudioEngine* audio = nullptr;
    RecordingAudioBackend recorded;
    RecordingAudioBackend* recording = &recorded;
};

TEST_F(AudioTest, WithoutABackendNothingPlaysButTheStateIsKept) {
    // Ends the engine that SetUp gave the recorder to, so the new instance starts without a
    // backend.
    SimpleAudioEngine::end();
    audio = SimpleAudioEngine::getInstance();
    EXPECT_EQ(audio->getBackend(), nullptr);
    audio->preloadEffect("audio/use_coin.mp3");
    EXPECT_EQ(audio->playEffect("audio/use_coin.mp3"), 0u);
    audio->stopAllEffects();
    audio->setEffectsVolume(0.25f);
    EXPECT_EQ(audio->getEffectsVolume(), 0.25f);
    audio->playBackgroundMusic("audio/use_coin.mp3");
    // With no backend to ask, the engine answers from its own state.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // The backend installed later is told the volume kept meanwhile.
    recording->clearCalls();
    audio->setBackend(recording);
    EXPECT_EQ(audio->getBackend(), recording);
    // Installation sends the volume and nothing else: the music started and paused above is not
    // replayed.
    ASSERT_EQ(recording->getCalls().size(), 1u);
    EXPECT_EQ(recording->getCalls()[0].method, "setEffectsVolume");
    EXPECT_EQ(recording->getCalls()[0].volume, 0.25f);
}

TEST_F(AudioTest, EffectPathsAreResolvedThroughTheSearchPaths) {
    struct Case {
        const char* given;
        std::string passed;
    };
    // The first file lies directly under the package root, the second is found only through the
    // "english" search path, and the third exists in neither place.
    const Case cases[] = {
        {"audio/use_coin.mp3", package.path() + "audio/use_coin.mp3"},
        {"audio/click.mp3", package.path() + "english/audio/click.mp3"},
        {"audio/missing.mp3", "audio/missing.mp3"}, // passed through for the backend to ignore
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        recording->clearCalls();
        audio->preloadEffect(c.given);
        audio->playEffect(c.given);
        ASSERT_EQ(recording->getCalls().size(), 2u);
        EXPECT_EQ(recording->getCalls()[0].method, "preloadEffect");
        EXPECT_EQ(recording->getCalls()[0].path, c.passed);
        EXPECT_EQ(recording->getCalls()[1].method, "playEffect");
        EXPECT_EQ(recording->getCalls()[1].path, c.passed);
    }
}

TEST_F(AudioTest, PlayEffectPassesItsArgumentsAndReturnsTheBackendsId) {
    // The optional arguments are left out here and must arrive as no loop, pitch 1, pan 0 and gain
    // 1.
    unsigned first = audio->playEffect("audio/use_coin.mp3");
    unsigned second = audio->playEffect("audio/use_coin.mp3", true, 1.5f, -0.25f, 0.5f);
    audio->stopEffect(second);

    auto plays = recording->getCalls("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(plays[0].pitch, 1.0f);
    EXPECT_EQ(plays[0].pan, 0.0f);
    EXPECT_EQ(plays[0].gain, 1.0f);
    EXPECT_EQ(plays[0].id, first);
    EXPECT_TRUE(plays[1].loop);
    EXPECT_EQ(plays[1].pitch, 1.5f);
    EXPECT_EQ(plays[1].pan, -0.25f);
    EXPECT_EQ(plays[1].gain, 0.5f);
    EXPECT_EQ(plays[1].id, second);
    EXPECT_NE(first, second);
    // 0 is what playEffect returns when nothing plays, so an effect that started must have another
    // id.
    EXPECT_NE(first, 0u);

    auto stops = recording->getCalls("stopEffect");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, second);
}

TEST_F(AudioTest, EffectsVolumeIsClamped) {
    struct Case {
        float given, kept;
    };
    // The range is 0 to 2 with both ends allowed: 3.0 becomes 2.0 and -1.0 becomes 0. The backend
    // must get the limited value, not the given one.
    for (const Case& c : {Case{0.4f, 0.4f}, Case{1.5f, 1.5f}, Case{2.0f, 2.0f}, Case{3.0f, 2.0f},
                          Case{-1.0f, 0.0f}}) {
        audio->setEffectsVolume(c.given);
        EXPECT_EQ(audio->getEffectsVolume(), c.kept);
        EXPECT_EQ(recording->getCalls().back().method, "setEffectsVolume");
        EXPECT_EQ(recording->getCalls().back().volume, c.kept);
    }
}

TEST_F(AudioTest, BackgroundMusicState) {
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic(); // nothing to resume
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("audio/use_coin.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    auto plays = recording->getCalls("playBackgroundMusic");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].path, package.path() + "audio/use_coin.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_EQ(recording->getCalls("pauseBackgroundMusic").size(), 1u);
    // Two, because the early resume without music is forwarded as well, although it leaves the
    // playing state false.
    EXPECT_EQ(recording->getCalls("resumeBackgroundMusic").size(), 2u);
}

TEST_F(AudioTest, InstalledBackendGetsTheCallsAndTheVolume) {
    audio->setEffectsVolume(0.3f);
    RecordingAudioBackend mine;
    audio->setBackend(&mine);
    EXPECT_EQ(audio->getBackend(), &mine);
    ASSERT_EQ(mine.getCalls("setEffectsVolume").size(), 1u);
    EXPECT_EQ(mine.getCalls("setEffectsVolume")[0].volume, 0.3f);

    audio->playEffect("audio/use_coin.mp3");
    EXPECT_EQ(mine.getCalls("playEffect").size(), 1u);
    EXPECT_TRUE(recording->getCalls("playEffect").empty());

    audio->setBackend(nullptr);
    EXPECT_EQ(audio->getBackend(), nullptr);
    // Installed again so that end() has a backend to notify. Ending the engine here also lets go
    // of `mine` before it leaves scope.
    audio->setBackend(&mine);
    SimpleAudioEngine::end();
    EXPECT_EQ(mine.getCalls().back().method, "end");
}

} // namespace
