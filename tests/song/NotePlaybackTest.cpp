/*
 * Checks which sounds SongManager sends out, with recorders standing where the device would play
 * them. Notes and clicks leave through the host as "playSound" calls with a sample path, while
 * effects leave through the stage's audio backend as "playEffect" calls. Two switches gate them:
 * the preloaded flag on the manager and the voice setting in GameData. Tests that expect note
 * sounds therefore set the preloaded flag first, then compare the recorded calls, in order, with a
 * written-out list.
 */
#include "tests/support/game/SongTest.h"

#include "bridge/BridgeCallbacks.h"
#include "bridge/PianoKeyNames.h"
#include "data/GameData.h"
#include "song/SongManager.h"

#include "stagekit/events/NotificationCenter.h"
#include "tests/support/BrowserBuild.h"

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

const char* const kNotePlayer = "org/stagekit/cpp/SoundNotePlayer";

class NotePlaybackTest : public SongTest {
protected:
    SongManager* songs() { return SongManager::getInstance(); }

    // The paths handed to the note player, in order.
    std::vector<std::string> playedPaths() {
        std::vector<std::string> paths;
        // Uses EXPECT because an ASSERT returns without a value and would not compile in a
        // function that returns a vector. The test for empty arguments then keeps the index below
        // in range when the count is wrong.
        for (const RecordingHost::Call& call : host.getCalls("playSound")) {
            EXPECT_EQ(call.classPath, kNotePlayer);
            EXPECT_EQ(call.signature, "(Ljava/lang/String;)V");
            EXPECT_EQ(call.args.size(), 1u);
            if (!call.args.empty())
                paths.push_back(call.args[0].asString());
        }
        return paths;
    }

    std::vector<stagekit::RecordingAudioBackend::Call> effects() {
        return stage.audio().getCalls("playEffect");
    }
};

} // namespace

TEST_F(NotePlaybackTest, StartPreloadingAsksTheNotePlayer) {
    songs()->startPreloadingNotes();
    // Counts calls of any name, so an extra call fails too, and stops here before the first
    // element is read from an empty list.
    ASSERT_EQ(host.getCalls().size(), 1u);
    const RecordingHost::Call& call = host.getCalls()[0];
    EXPECT_EQ(call.classPath, kNotePlayer);
    EXPECT_EQ(call.method, "startPreload");
    EXPECT_EQ(call.signature, "()V");
    EXPECT_TRUE(call.args.empty());
}

TEST_F(NotePlaybackTest, PreloadCompletionFromAnotherThreadTakesEffectOnTheNextFrame) {
    SKIP_IN_BROWSER_BUILD("it has no threads");
    int posts = 0;
    bool preloadedWhenPosted = false;
    // Its address is the observer's identity, used again to remove the observer at the end.
    int dummy = 0;
    SongManager* manager = songs();
    // The start tile reads the flag when "preload" arrives, so it must already be set.
    stagekit::NotificationCenter::getInstance()->addObserver(
        &dummy,
        [&](stagekit::Ref* object) {
            ++posts;
            preloadedWhenPosted = manager->getIsNotesPreloaded();
            EXPECT_EQ(object, nullptr);
        },
        "preload");

    // The join makes the next checks meaningful: the callback has certainly returned, so a flag
    // that is still false shows that its effect was put off to the frame, not that the thread was
    // slow.
    std::thread java(
        [] { Java_org_stagekit_cpp_SoundNotePlayer_onPreloadCompleted(nullptr, nullptr); });
    java.join();
    EXPECT_FALSE(manager->getIsNotesPreloaded());
    EXPECT_EQ(posts, 0);

    stage.frame();
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(preloadedWhenPosted);
    // A second frame shows that the completion is used up by the first one and not posted again.
    stage.frame();
    EXPECT_EQ(posts, 1);
    // The lambda holds references to locals of this test, so it must be gone before they are.
    stagekit::NotificationCenter::getInstance()->removeAllObservers(&dummy);
}

TEST_F(NotePlaybackTest, EverythingWithoutOverrideIsSilentUntilPreloaded) {
    songs()->playNote(SongNoteModel::create("c1[K]"));
    songs()->playOneNote("c1");
    songs()->playClickEffect();
    songs()->playEffect("audio/use_coin.mp3");
    songs()->playErrorEffect();
    EXPECT_TRUE(host.getCalls().empty());
    EXPECT_TRUE(effects().empty());
    // A silent click does not move the melody on, so the first audible click still starts at its
    // first note.
    EXPECT_EQ(songs()->getClickCounter(), 0);

    // The second argument lets an effect through before preloading is done. It does not override
    // the voice setting.
    songs()->playEffect("audio/use_coin.mp3", true);
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_EQ(effects()[0].path, "audio/use_coin.mp3");
}

TEST_F(NotePlaybackTest, AChordSoundsEveryNameInTextOrder) {
    songs()->setIsNotesPreloaded(true);
    // The ampersand separates the names of a chord, and each name becomes a call of its own: three
    // names give three paths.
    songs()->playNote(SongNoteModel::create("(c1&#e1&g1)[L]"), true);
    EXPECT_EQ(playedPaths(),
              (std::vector<std::string>{"music/c1.mp3", "music/#e1.mp3", "music/g1.mp3"}));
}

TEST_F(NotePlaybackTest, RestsAndMissingNotesAreSilent) {
    songs()->setIsNotesPreloaded(true);
    // One "mute" silences the whole chord, so c1 is not played either.
    songs()->playNote(SongNoteModel::create("(c1&mute)[L]"));
    songs()->playNote(SongNoteModel::create("empty[K]"));
    songs()->playNote(nullptr);
    songs()->playOneNote(nullptr);
    EXPECT_TRUE(host.getCalls().empty());
}

TEST_F(NotePlaybackTest, SoundOffSilencesEveryCall) {
    songs()->setIsNotesPreloaded(true);
    // Moves the counter to 1 first, so that the check below can tell a counter left alone from one
    // set back to 0.
    songs()->playClickEffect();
    ASSERT_EQ(songs()->getClickCounter(), 1);
    host.clearCalls();

    GameData::getInstance()->setIsVoiceEnable(false);
    songs()->playNote(SongNoteModel::create("(c1&e1)[K]"));
    // The flags that force a sound before preloading have no effect while the voice setting is
    // off.
    songs()->playOneNote("c1", 1.0f, true);
    songs()->playClickEffect();
    songs()->playEffect("audio/use_coin.mp3", true);
    songs()->playEffect("audio/use_coin.mp3", false);
    songs()->playErrorEffect();
    EXPECT_TRUE(host.getCalls().empty());
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(songs()->getClickCounter(), 1);

    GameData::getInstance()->setIsVoiceEnable(true);
    songs()->playClickEffect();
    // The melody goes on with its second note, which is c2 like its first. The path alone could
    // not show a restart, so the counter check above covers that.
    EXPECT_EQ(playedPaths(), std::vector<std::string>{"music/c2.mp3"});
}

TEST_F(NotePlaybackTest, ClickMelodyStartsAgainAfterFourteenClicks) {
    songs()->setIsNotesPreloaded(true);
    // One click more than the melody has notes: clicks 1 to 14 play it through, and click 15 plays
    // the first c2 again and leaves the counter at 1.
    for (int i = 0; i < 15; ++i)
        songs()->playClickEffect();
    std::vector<std::string> melody;
    for (const char* name :
         {"c2", "c2", "g2", "g2", "a2", "a2", "g2", "f2", "f2", "e2", "e2", "d2", "d2", "c2", "c2"})
        melody.push_back(std::string("music/") + name + ".mp3");
    EXPECT_EQ(playedPaths(), melody);
    EXPECT_EQ(songs()->getClickCounter(), 1);
}

TEST_F(NotePlaybackTest, EffectsPlayOnceThroughTheAudioEngine) {
    songs()->setIsNotesPreloaded(true);
    songs()->playErrorEffect();
    songs()->playEffect("audio/level_up.mp3");
    auto calls = effects();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].path, "audio/error_piano.mp3");
    EXPECT_EQ(calls[1].path, "audio/level_up.mp3");
    for (const auto& call : calls) {
        EXPECT_FALSE(call.loop);
        EXPECT_EQ(call.pitch, 1.0f);
        EXPECT_EQ(call.pan, 0.0f);
        EXPECT_EQ(call.gain, 1.0f);
    }
    EXPECT_TRUE(host.getCalls().empty());
}

TEST_F(NotePlaybackTest, AMissingNotePlayerIsSkipped) {
    host.removeClass(kNotePlayer);
    songs()->startPreloadingNotes();
    songs()->setIsNotesPreloaded(true);
    songs()->playNote(SongNoteModel::create("c1[K]"));
    songs()->playClickEffect();
    EXPECT_TRUE(host.getCalls().empty());
    // The counter follows the clicks and not the calls that reach the player, so it advances even
    // though nothing could be played.
    EXPECT_EQ(songs()->getClickCounter(), 1);
}

// Each key's call is made once for the whole game: every one of the 88 names, and a name that
// is no key's, still reaches the note player with exactly its own sample path.
TEST_F(NotePlaybackTest, EveryKeyIsPlayedWithItsOwnSamplePath) {
    songs()->setIsNotesPreloaded(true);
    std::vector<std::string> expected;
    for (std::string_view name : piano::kKeyNames) {
        // A string_view need not end in a null character, so the name is copied into a string that
        // lives until the call returns.
        songs()->playOneNote(std::string(name).c_str());
        expected.push_back(piano::samplePath(name));
    }
    songs()->playOneNote("#e1");
    // Written out by hand, which pins the path format without relying on samplePath, the helper
    // that builds the other expected paths.
    expected.push_back("music/#e1.mp3");
    // Twice, so that a call kept from the first time is seen to carry the same path.
    songs()->playOneNote("c1");
    songs()->playOneNote("c1");
    expected.push_back("music/c1.mp3");
    expected.push_back("music/c1.mp3");
    EXPECT_EQ(playedPaths(), expected);
}
