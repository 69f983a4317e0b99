/*
 * Runs the listening scene frame by frame on a test stage, with small charts written for the
 * purpose, and checks what a player would see and hear. SetUp writes the song list and charts,
 * listenTo makes a song current and pushes the scene, and the tests then advance time or tap
 * buttons. Sounds and statistics events reach a recording host, whose call list tells the order of
 * the notes. Expected positions and frame counts follow from the 720 x 1280 design size and the
 * fall of 8 points a frame.
 */
#include "tests/support/game/ToolkitTest.h"

#include "app/GameConfig.h"
#include "data/GameData.h"
#include "game/GameSceneLauncher.h"
#include "guilib/Classes/gui/MySprite.h"
#include "host/testing/RecordingHost.h"
#include "language/CStrinCfg.h"
#include "listen/SongListenBall.h"
#include "listen/SongListenScene.h"
#include "listen/SongListenVolumeBar.h"
#include "song/SongManager.h"
#include "song/SongNoteModel.h"

#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Charts at 120 BPM with 32 base beats: a "K" note fills one tile, an "L" note half of one,
// and the balls fall 480 points a second, 8 a frame.
std::string chart(const std::string& main, const std::string& second) {
    // Both tracks are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
    // An empty second track means no accompaniment.
    return R"({"chapters": [{"bpm": 120, "baseBeats": 32, "periods": [{"main": ")" + main +
           R"(", "second": ")" + second + R"("}]}]})";
}

// Song 2 is locked, song 5 names a chart that is not there.
const char* const kSongList = R"({"song_list": [
    {"index": 0, "id": 1, "name": "one.json", "lock_type": 0, "nameEN": "Song One"},
    {"index": 1, "id": 2, "name": "two.json", "lock_type": 1, "unlock_val": 20,
     "nameEN": "Song Two"},
    {"index": 2, "id": 3, "name": "three.json", "lock_type": 0, "nameEN": "Song Three"},
    {"index": 3, "id": 4, "name": "rests.json", "lock_type": 0, "nameEN": "Rests"},
    {"index": 4, "id": 5, "name": "missing.json", "lock_type": 0, "nameEN": "Missing"}
]})";

class SongListenSceneTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The expected positions rest on this size: the line lies at 0.55 * 1280 = 704, and 20
        // volume bars share the width at 720 / 20 = 36 points each.
        GameConfig::setDesignDeviceSize(stagekit::Size(720, 1280));
        // The list and charts are written before this method first asks for the SongManager, which
        // keeps the list it has read. A test that changes the list later has to destroy the
        // manager first.
        writeData("data/song_list.data", kSongList);
        // Song five stands for a missing chart, so a file left under that name has to go.
        std::remove((stage.packagePath() + "song/missing.json").c_str());
        writeData("song/one.json", chart("c1[K],d1[K],e1[K]", ""));
        writeData("song/two.json", chart("f1[K]", ""));
        writeData("song/three.json", chart("g1[K]", "b1[L],a1[L]"));
        // A rest under a rest leaves a gap; the two "L" notes pair into one slot.
        writeData("song/rests.json", chart("c1[K],O[K],d1[K],e1[L],f1[L]", "O[K],O[K]"));
        stage.writeFile("strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<string><item key="btn_play" value="Play"/></string>)");
        CStrinCfg::setStringFile("strings.xml");

        addFrame("listen/ball.png", 60, 60);
        addFrame("listen/line.png", 720, 4);
        addFrame("listen/volume_bar.png", 10, 100);
        addFrame("listen/play.png", 200, 80);
        addFrame("listen/last.png", 80, 80);
        addFrame("listen/next.png", 80, 80);
        addFrame("btn_back.png", 60, 60);
        SongManager::getInstance()->setIsNotesPreloaded(true);
    }
    void TearDown() override {
        // The makers set by the tests capture their local variables by reference, so they must not
        // outlive the test.
        setGameSceneMaker(nullptr);
        ToolkitTest::TearDown();
    }

    // Makes the song current, as the song rows do, and pushes the scene over the running one.
    SongListenScene* listenTo(int id) {
        // create takes no song, so the current one has to be loaded before the scene is made. The
        // frame after the push belongs to the time that later waits build on.
        SongManager::getInstance()->loadSong(id);
        SongListenScene* listen = SongListenScene::create();
        stage.director()->pushScene(listen);
        stage.frame();
        return listen;
    }
    // The pitch names the note player was asked for, in order.
    std::vector<std::string> played() const {
        std::vector<std::string> names;
        for (const RecordingHost::Call& call : host.getCalls("playSound")) {
            std::string path = call.args.at(0).asString(); // "music/<name>.mp3"
            // Cuts the 6 characters of "music/" in front and the 4 of ".mp3" behind:
            // "music/c1.mp3" has 12 characters, and 12 - 10 = 2 from position 6 leaves "c1".
            names.push_back(path.substr(6, path.size() - 10));
        }
        return names;
    }
    std::vector<std::string> events() const {
        std::vector<std::string> names;
        for (const RecordingHost::Call& call : host.getCalls("doEventByName"))
            names.push_back(call.args.at(0).asString());
        return names;
    }
    // Taps the middle of the node, converted to world coordinates so that it holds whatever the
    // node's parents are. Six frames at 60 a second are 0.1 s, enough for the delayed click to
    // have run on return.
    void tapOn(const stagekit::Node* node) {
        const stagekit::Size& size = node->getContentSize();
        stage.tap(node->convertToWorldSpace(stagekit::Vec2(size.width / 2, size.height / 2)));
        stage.frames(6); // the click runs 0.05 s after the lift
    }
    static std::string mainNote(const SongListenBall* ball) {
        return ball->getMainNote()->getNoteNames().at(0);
    }

    // Part of the fixture, so it exists before SetUp and until after TearDown. Its calls add up
    // over a whole test, which lets played and events be compared with complete sequences.
    RecordingHost host;
};

TEST_F(SongListenSceneTest, EveryTileSoundsInOrderAsItsBallReachesTheLineThenTheNextPlayableSong) {
    SongListenScene* listen = listenTo(1);
    EXPECT_EQ(listen->getTitleLabel()->getString(), "Song One");
    EXPECT_FLOAT_EQ(GameData::getInstance()->getBlockUnitHeight(), 120);
    EXPECT_FLOAT_EQ(GameData::getInstance()->getBlockUnitWidth(), 90);
    EXPECT_FLOAT_EQ(GameData::getInstance()->getBlockMoveSpeed(), 480);
    ASSERT_EQ(listen->getBalls().size(), 3u);
    const float line = 0.55f * 1280;
    // The tiles stack upwards from the line at 704, one unit each: 824, 944 and 1064. The first
    // ball thus has 120 points to fall, or 15 frames.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(listen->getBalls().at(i)->getPositionY(), line + 120 * (i + 1));

    // Nothing falls before listening starts half a second in.
    stage.advance(0.45f);
    EXPECT_FLOAT_EQ(listen->getBalls().at(0)->getPositionY(), line + 120);
    EXPECT_TRUE(played().empty());

    // The frame of every note, until song three (song two is locked) and the one after it.
    std::vector<int> frames;
    std::vector<std::string> titles;
    // The limit of 1200 frames, 20 seconds, ends the loop if the songs stall; the checks after it
    // then fail instead of the test hanging.
    for (int frame = 0; frame < 1200 && played().size() < 7; ++frame) {
        stage.frame();
        // A loop and not an if, since one frame can sound several notes. "g1" and "b1" start
        // together and so get the same frame number.
        while (frames.size() < played().size()) {
            frames.push_back(frame);
            titles.push_back(listen->getTitleLabel()->getString());
        }
    }
    EXPECT_EQ(played(), (std::vector<std::string>{"c1", "d1", "e1", "g1", "b1", "a1", "c1"}));
    ASSERT_EQ(frames.size(), 7u);
    // One tile of 120 points a quarter of a second apart.
    EXPECT_NEAR(frames[1] - frames[0], 15, 1);
    EXPECT_NEAR(frames[2] - frames[1], 15, 1);
    // The first accompaniment sounds with its tile, the next after its eight beats.
    EXPECT_EQ(frames[4], frames[3]);
    // An "L" note is 60 points long, which takes 7.5 frames at 8 points each, hence 8 with a
    // tolerance of one.
    EXPECT_NEAR(frames[5] - frames[4], 8, 1);
    EXPECT_EQ(titles[3], "Song Three");
    EXPECT_EQ(titles[6], "Rests");
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 4);
}

TEST_F(SongListenSceneTest, EachSoundMakesTheVolumeBarsJump) {
    SongListenScene* listen = listenTo(1);
    const auto& bars = listen->getVolumeBar()->getBars();
    ASSERT_EQ(bars.size(), 20u);
    // Left and right of the middle in turn, one slot of the width apart.
    EXPECT_FLOAT_EQ(bars[0]->getPositionX(), 324);
    // With slots of 36 points the left bars start at 9 * 36 = 324 and go down to 0, and the right
    // ones start at 360 and go up to 19 * 36 = 684. Even indexes lie left, odd ones right.
    EXPECT_FLOAT_EQ(bars[1]->getPositionX(), 360);
    EXPECT_FLOAT_EQ(bars[18]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(bars[19]->getPositionX(), 684);
    for (stagekit::Sprite* bar : bars)
        EXPECT_FLOAT_EQ(bar->getScaleY(), SongListenVolumeBar::kRestScaleY);

    while (played().empty())
        stage.frame();
    // The bars are read shortly after the first sound, and just the tallest is judged, so the test
    // does not depend on which bars jump or how high each one goes.
    stage.advance(0.1f);
    float highest = 0;
    for (stagekit::Sprite* bar : bars)
        highest = std::max(highest, bar->getScaleY());
    EXPECT_GT(highest, 0.1f);
}

TEST_F(SongListenSceneTest, ARestUnderARestLeavesAGapAndPairedHalvesSitTwoLanesApart) {
    SongListenScene* listen = listenTo(4);
    const auto& balls = listen->getBalls();
    ASSERT_EQ(balls.size(), 4u);
    // The first slot, one unit above the line: 704 + 120 = 824. The silent slot is at 944 without
    // a ball, so "d1" follows at 1064, which is top + 240.
    const float top = 0.55f * 1280 + 120;
    EXPECT_EQ(mainNote(balls.at(0)), "c1");
    EXPECT_FLOAT_EQ(balls.at(0)->getPositionY(), top);
    // The silent slot in between.
    EXPECT_EQ(mainNote(balls.at(1)), "d1");
    EXPECT_FLOAT_EQ(balls.at(1)->getPositionY(), top + 240);
    EXPECT_EQ(mainNote(balls.at(2)), "e1");
    EXPECT_EQ(mainNote(balls.at(3)), "f1");
    EXPECT_FLOAT_EQ(balls.at(2)->getPositionY(), top + 360);
    EXPECT_FLOAT_EQ(balls.at(3)->getPositionY(), top + 360 + 60);
    // Two lanes of 90 points make 180. The absolute value allows the second half on either side of
    // the first.
    EXPECT_FLOAT_EQ(std::fabs(balls.at(3)->getPositionX() - balls.at(2)->getPositionX()), 180);
    EXPECT_TRUE(balls.at(3)->getSecondNotes().empty());
    // Odd lanes hold the small balls.
    for (size_t i = 0; i < balls.size(); ++i) {
        // Turns a position back into a lane number: 225 is lane 0, 315 is lane 1. Rounding absorbs
        // the float error before the parity test.
        const int lane = static_cast<int>(std::lround((balls.at(i)->getPositionX() - 225) / 90));
        EXPECT_FLOAT_EQ(balls.at(i)->getScale(), lane % 2 == 1 ? 0.8f : 1.2f) << i;
    }
}

TEST_F(SongListenSceneTest, NextAndLastStepThroughPlayableSongsAndPauseUntilTheNewSongStarts) {
    SongListenScene* listen = listenTo(1);
    stage.advance(0.6f);
    ASSERT_TRUE(listen->getIsListening());

    tapOn(listen->getNextButton());
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 3);
    EXPECT_EQ(listen->getTitleLabel()->getString(), "Song Three");
    ASSERT_EQ(listen->getBalls().size(), 1u);
    EXPECT_EQ(mainNote(listen->getBalls().at(0)), "g1");
    EXPECT_FALSE(listen->getIsListening());
    const float y = listen->getBalls().at(0)->getPositionY();
    // The click has used about 0.05 s of the half second's pause by now. With 0.3 s more the new
    // song still waits; the second 0.3 s takes it past the start.
    stage.advance(0.3f);
    EXPECT_FLOAT_EQ(listen->getBalls().at(0)->getPositionY(), y);
    stage.advance(0.3f);
    EXPECT_TRUE(listen->getIsListening());

    tapOn(listen->getLastButton());
    // Song two lies between three and one, but it is locked, so the step back passes over it.
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 1);
    // Backwards from the first song wraps round to the last.
    tapOn(listen->getLastButton());
    // Song five counts as playable because it is not locked; its missing chart plays no part in
    // the choice. The next tap wraps forwards from five to one.
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 5);
    EXPECT_EQ(events(), (std::vector<std::string>{"listen_next", "listen_last", "listen_last"}));
    // Every skip rewinds: song one starts again from its first tile.
    tapOn(listen->getNextButton());
    EXPECT_EQ(mainNote(listen->getBalls().at(0)), "c1");
}

TEST_F(SongListenSceneTest, ALockedSongCannotBePlayedButCanBeSkipped) {
    int opened = 0;
    setGameSceneMaker([&] {
        ++opened;
        return stagekit::Scene::create();
    });
    // Loads the locked song directly, since the next and last buttons would pass over it.
    SongListenScene* listen = listenTo(2);
    MySprite* play = listen->getPlayButton();
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->getColor(), stagekit::Color3B::kGray);
    // The tap lands on the disabled button. Both the maker's count and the running scene are
    // checked, so neither a game built nor a scene change can slip through.
    tapOn(play);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(stage.director()->getRunningScene(), listen);

    tapOn(listen->getNextButton());
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 3);
    EXPECT_TRUE(play->isEnabled());
    EXPECT_EQ(play->getColor(), stagekit::Color3B::kWhite);
}

TEST_F(SongListenSceneTest, PlayRewindsTheChartAndOpensTheGameInThePlaceOfTheScene) {
    stagekit::Scene* game = nullptr;
    setGameSceneMaker([&game] { return game = stagekit::Scene::create(); });
    SongListenScene* listen = listenTo(1);
    // Listening starts at 0.5 s and the first ball needs another 0.25 s, so by one second a note
    // has sounded and the chart has been read on from its start.
    stage.advance(1.0f);
    ASSERT_FALSE(played().empty());

    tapOn(listen->getPlayButton());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(stage.director()->getRunningScene(), game);
    // The test's own scene and the game: the listening scene was replaced. A push on top of it
    // would have made three.
    EXPECT_EQ(stage.director()->getSceneCount(), 2u);
    std::vector<SongNoteModel*> seconds;
    SongNoteModel pair;
    // All three tiles had been read to lay out the balls, so getting "c1" here shows that the
    // chart was rewound before the game opened.
    SongNoteModel* first = SongManager::getInstance()->nextTile(seconds, pair);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getNoteNames().at(0), "c1");

    const auto times = host.getCalls("doEventVaule");
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(times[0].args.at(0).asString(), "listen_time");
    EXPECT_GE(times[0].args.at(1).asInt(), 0);
}

TEST_F(SongListenSceneTest, BackLeavesTheScene) {
    SongListenScene* listen = listenTo(1);
    tapOn(listen->getBackButton());
    EXPECT_EQ(stage.director()->getRunningScene(), scene);
    // Leaving by the back button reports the listening time as well, once, just as starting the
    // game does.
    EXPECT_EQ(host.getCalls("doEventVaule").size(), 1u);
}

TEST_F(SongListenSceneTest, ASongWithoutChartMovesOnAtTheFirstUpdate) {
    SongListenScene* listen = listenTo(5);
    EXPECT_TRUE(listen->getBalls().empty());
    // Just past the half second's start delay. With no balls to wait for, the scene steps on, and
    // from the last song of the list that wraps round to the first.
    stage.advance(0.55f);
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 1);
    EXPECT_EQ(listen->getBalls().size(), 3u);
}

TEST_F(SongListenSceneTest, TheOnlyPlayableSongFollowsItself) {
    writeData("data/song_list.data", R"({"song_list": [
        {"index": 0, "id": 1, "name": "one.json", "lock_type": 0, "nameEN": "Song One"},
        {"index": 1, "id": 2, "name": "two.json", "lock_type": 1, "unlock_val": 20}]})");
    // SetUp has already made a manager with the five songs, so it is destroyed to have the new
    // list read. The notes flag belongs to the old instance and is set again.
    SongManager::destroyInstance();
    SongManager::getInstance()->setIsNotesPreloaded(true);
    listenTo(1);
    for (int frame = 0; frame < 1200 && played().size() < 4; ++frame)
        stage.frame();
    // With song two locked, the search for the next song wraps round to song one, so the fourth
    // note is its first tile again.
    EXPECT_EQ(played(), (std::vector<std::string>{"c1", "d1", "e1", "c1"}));
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 1);
}

TEST(SongListenTime, WholeSecondsAcrossMidnight) {
    struct Case {
        int64_t enter, leave, seconds;
    };
    // Times are milliseconds of the day and part seconds are dropped: 999 ms gives 0 and 61,500 ms
    // gives 61. Across midnight, 10,000 ms remain of the first day and 20,000 follow, which makes
    // 30 seconds.
    const Case cases[] = {
        {1000, 1999, 0},
        {1000, 62500, 61},
        // Entered at 23:59:50, left at 00:00:20.
        {86'390'000, 20'000, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SongListenScene::secondsBetween(c.enter, c.leave), c.seconds) << c.enter;
}

} // namespace
