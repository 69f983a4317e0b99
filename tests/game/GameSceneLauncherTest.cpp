/*
 * Starts runs by song ID and checks what the launcher returns: an empty string once a game scene
 * is pushed, or else the reason why not. The fixture installs a maker that counts the game scenes
 * it builds, so a refusal can be shown to have built none and to have left the home scene running.
 * Songs with absent, damaged and empty charts cover the refusals, and the automatic player is
 * checked on a scene that has no board yet.
 */
#include "tests/support/game/PlaySceneTest.h"

#include "game/AutoPlayer.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "language/CStrinCfg.h"
#include "song/SongManager.h"

#include "stagekit/director/Director.h"
#include "stagekit/nodes/Scene.h"

using namespace stagekit;

namespace {

// 21 and 22 get readable charts. 23 has no file, 24 gets text that is not base64 and 25 gets a
// chapter without periods. ID 99 is left out on purpose, as the unknown song.
const char* const kSongList = R"({"song_list": [
    {"index": 1, "id": 21, "name": "pairs.json", "lock_type": 0, "unlock_val": 0, "nameEN": "Pairs"},
    {"index": 2, "id": 22, "name": "holds.json", "lock_type": 0, "unlock_val": 0, "nameEN": "Holds"},
    {"index": 3, "id": 23, "name": "missing.json", "lock_type": 0, "unlock_val": 0, "nameEN": "Missing"},
    {"index": 4, "id": 24, "name": "garbage.json", "lock_type": 0, "unlock_val": 0, "nameEN": "Garbage"},
    {"index": 5, "id": 25, "name": "empty.json", "lock_type": 0, "unlock_val": 0, "nameEN": "Empty"}
]})";

// A deep link from the home scene, with the game's own maker installed.
class GameSceneLauncherTest : public PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        writeEncoded("data/song_list.data", kSongList);
        writeEncoded("song/pairs.json", readFixture("songs/song/pairs.json"));
        writeEncoded("song/holds.json", readFixture("board/song/holds.json"));
        // Has to run between the good charts and the two bad ones written below.
        ASSERT_TRUE(SongManager::getInstance()->calculateTilesSpeed());
        // Charts damaged after the statistics were made.
        stage.writeFile("song/garbage.json", "}}not base64 at all{{");
        writeEncoded("song/empty.json",
                     R"({"chapters": [{"bpm": 100, "baseBeats": 32, "periods": []}]})");
        SongManager::getInstance()->setIsNotesPreloaded(true);
        home = Scene::create();
        stage.run(home);
        // The maker captures the fixture, so TearDown() must remove it before the fixture goes
        // away.
        setGameSceneMaker([this] {
            ++made;
            return GameScene::create();
        });
    }
    void TearDown() override {
        setGameSceneMaker(nullptr);
        PlaySceneTest::TearDown();
    }
    static Scene* running() { return Director::getInstance()->getRunningScene(); }
    static AutoPlayer* botOf(Scene* scene) {
        // Gives the first bot among the direct children, or null, which is how a test sees that
        // none is attached yet.
        for (Node* child : scene->getChildren())
            if (auto* bot = dynamic_cast<AutoPlayer*>(child))
                return bot;
        return nullptr;
    }

    Scene* home = nullptr;
    int made = 0;
};

TEST_F(GameSceneLauncherTest, ARunOfAKnownSongIsPushedWithThatSongCurrent) {
    EXPECT_EQ(pushGameSceneOfSong(22), "");
    // The pushed scene becomes the running one with the next frame.
    stage.frame();
    auto* game = dynamic_cast<GameScene*>(running());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 22);
    // Home stays beneath the game scene, so the count is 2.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
    EXPECT_NE(game->getBoard(), nullptr);
    EXPECT_EQ(made, 1);
}

TEST_F(GameSceneLauncherTest, AnUnknownSongOrNoGameSceneSaysWhyAndPushesNothing) {
    // Makes another song current first, so that the check after the refusals can tell an untouched
    // current song from a changed one.
    SongManager::getInstance()->loadSong(21);
    EXPECT_EQ(pushGameSceneOfSong(99), "no song with the ID 99");
    EXPECT_EQ(pushGameSceneOfSong(0), "no song with the ID 0");
    EXPECT_EQ(pushGameSceneOfSong(-3), "no song with the ID -3");
    stage.frame();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(running(), home);
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 21);

    // A maker that returns null and no maker at all must give the same answer.
    setGameSceneMaker([] { return nullptr; });
    EXPECT_EQ(pushGameSceneOfSong(22), "the game scene could not be made");
    setGameSceneMaker(nullptr);
    EXPECT_EQ(pushGameSceneOfSong(22), "the game scene could not be made");
    stage.frame();
    EXPECT_EQ(running(), home);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(GameSceneLauncherTest, AnAttachedBotPlaysTheBoardOnceTheSceneIsOnStage) {
    AutoPlayer::attachTo(nullptr); // nothing to attach to
    SongManager::getInstance()->loadSong(22);
    GameScene* game = GameScene::create();
    AutoPlayer::attachTo(game);
    // No board before the scene goes on stage: the bot waits for it.
    EXPECT_EQ(botOf(game), nullptr);
    Director::getInstance()->pushScene(game);
    stage.frame();
    // The bot joins the scene only after the board exists, so the test allows a second frame
    // before looking for it.
    stage.frame();
    AutoPlayer* bot = botOf(game);
    ASSERT_NE(bot, nullptr);
    // Waits up to 300 frames for the first touch; the expectation below fails if none came.
    for (int i = 0; i < 300 && bot->getTouchCount() == 0; ++i)
        stage.frame();
    EXPECT_GT(bot->getTouchCount(), 0);
    // Counts them because waiting for the board could attach a bot more than once.
    int bots = 0;
    for (Node* child : game->getChildren())
        bots += dynamic_cast<AutoPlayer*>(child) ? 1 : 0;
    EXPECT_EQ(bots, 1);
}

} // namespace

// Sends each unreadable song through four calls that all refuse it. Together they give one log
// line and three alerts, and no scene is made.
TEST_F(GameSceneLauncherTest, ASongWhoseChartCannotBeReadNeverStartsARun) {
    for (int32_t id : {23, 24, 25}) {
        SCOPED_TRACE(id);
        // The alerts are counted per song, so those of the previous one must go.
        host.clearCalls();
        ::testing::internal::CaptureStderr();
        // The deep link, then the menus' way (song row, home tab, listen scene, replay).
        EXPECT_EQ(pushGameSceneOfSong(id),
                  "the chart of the song with the ID " + std::to_string(id) + " could not be read");
        EXPECT_FALSE(SongManager::getInstance()->loadSong(id));
        EXPECT_FALSE(pushGameScene());
        EXPECT_FALSE(checkCurrentSongPlayable());
        // Ends the capture before the next frame, so the log compared below holds the output of
        // the four calls alone.
        const std::string log = ::testing::internal::GetCapturedStderr();
        stage.frame();
        EXPECT_EQ(made, 0);
        EXPECT_EQ(running(), home);
        // For song 24 the whole log is then "song 24: its chart song/garbage.json could not be
        // read".
        const std::string chart = SongManager::getInstance()->getSongByID(id)->getFileName();
        // Logged once with the chart's name, told to the player every time.
        EXPECT_EQ(log, "song " + std::to_string(id) + ": its chart song/" + chart +
                           " could not be read\n");
        const auto alerts = host.getCalls("alert");
        ASSERT_EQ(alerts.size(), 3u);
        for (const auto& alert : alerts)
            EXPECT_EQ(alert.args.at(0).asString(), getLocalString("song_load_failed"));
    }
    // A song that plays still does.
    EXPECT_TRUE(SongManager::getInstance()->loadSong(21));
    EXPECT_EQ(pushGameSceneOfSong(21), "");
    EXPECT_EQ(made, 1);
}
