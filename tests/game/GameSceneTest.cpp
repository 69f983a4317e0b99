/*
 * Plays whole runs of the game scene on a test stage, from the song panel before the start to the
 * revive offer and the result scene. A test pushes a scene over home, lets a bot play the board up
 * to a chosen row, and then reads scene, board, record and player data to see how the failure was
 * handled. The order matters: diamonds and video state are set before the scene is made, and the
 * board is fetched after the frame that puts the scene on stage. The later tests cover pausing,
 * themes, keyboard play and how a long tip is broken into lines.
 */
#include "tests/support/game/PlaySceneTest.h"

#include "app/AppDelegate.h"
#include "app/CAdsDelegate.h"
#include "app/Names.h"
#include "bridge/BridgeCallbacks.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/ThemeManager.h"
#include "data/ThemeSelectSlider.h"
#include "game/GameOverScene.h"
#include "game/GameReliveDialog.h"
#include "game/GameScene.h"
#include "game/GameSceneLauncher.h"
#include "game/StarsView.h"
#include "guilib/Classes/gui/MySprite.h"
#include "language/CStrinCfg.h"
#include "song/SongKeyboardManager.h"
#include "song/SongManager.h"

#include "stagekit/backends/headless/HeadlessTextBackend.h"
#include "stagekit/base/Random.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/render/TextureCache.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace stagekit;

namespace {

// The board fixture's songs with their titles; the song statistics fill in their tiles.
const char* const kSongList = R"({"song_list": [
    {"index": 1, "id": 21, "name": "pairs.json", "lock_type": 0, "unlock_val": 0, "nameEN": "Pairs"},
    {"index": 2, "id": 22, "name": "holds.json", "lock_type": 0, "unlock_val": 0, "nameEN": "Holds"},
    {"index": 3, "id": 23, "name": "steps.json", "lock_type": 0, "unlock_val": 0, "nameEN": "Steps"}
]})";
// The song with held tiles, played unless a test names another.
constexpr int kSong = 22;
// The row the bot misses. The board then reports kMissRow - 1, which is 3, as its last played row,
// and the revive dialog gets the same number.
constexpr int kMissRow = 4;

// Owns one reference to the latest game scene and takes its board, so both can be read after the
// scene has left the stage.
class GameSceneTest : public PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        // Done here and again in TearDown(), so that video callbacks registered by one test cannot
        // reach another.
        CAdsDelegate::destroyInstance();
        writeEncoded("data/song_list.data", kSongList);
        writeEncoded("song/pairs.json", readFixture("songs/song/pairs.json"));
        writeEncoded("song/holds.json", readFixture("board/song/holds.json"));
        writeEncoded("song/steps.json", readFixture("board/song/steps.json"));
        ASSERT_TRUE(SongManager::getInstance()->calculateTilesSpeed());
        SongManager::getInstance()->setIsNotesPreloaded(true);
        stage.writeFile("strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<string><item key="game_tips_endless" value="Endless mode!"/>
<item key="game_tips_paused" value="Paused: tap the tile"/></string>)");
        CStrinCfg::setStringFile("strings.xml");
        writePicture("img/bg_revive.png", 540, 470);
        writePicture("img/close_red.png", 60, 60);
        writePicture("fonts/num_revive_counter.png", 950, 104);
        addPictureFrame("revive/btn_bg.png", 230, 84);
        addPictureFrame("revive/count_down_round.png", 196, 196);
        home = Scene::create();
        stage.run(home);
    }
    void TearDown() override {
        // Gives up the kept scene while the base fixture is still set up.
        keep(nullptr);
        setGameSceneMaker(nullptr);
        CAdsDelegate::destroyInstance();
        PlaySceneTest::TearDown();
    }

    // A game scene of `songId` pushed over the home scene, as the song list does, with the
    // player's diamonds and whether a video is ready.
    GameScene* play(int songId = kSong, int diamonds = 0, bool video = false) {
        GameData::getInstance()->setDiamondNum(diamonds);
        host.setRewardedAdLoaded(video);
        SongManager::getInstance()->loadSong(songId);
        GameScene* scene = GameScene::create();
        // Kept alive after it leaves, so that a test can still read what it did.
        keep(scene);
        Director::getInstance()->pushScene(scene);
        // The scene gets its board when it goes on stage, so getBoard() has to wait for this
        // frame.
        stage.frame();
        board = scene->getBoard();
        return scene;
    }
    // A negative missRow means no planned miss. The bot is a child of the scene, so a test can
    // silence it with removeFromParent().
    AutoPlayer* addBot(GameScene* scene, int missRow = -1,
                       AutoPlayer::Miss miss = AutoPlayer::Miss::NO_TOUCH) {
        AutoPlayer* bot = AutoPlayer::create(scene->getBoard());
        scene->addChild(bot);
        if (missRow >= 0)
            bot->setMissAtRow(missRow, miss);
        return bot;
    }
    static GameReliveDialog* reliveDialog(GameScene* scene) {
        // Null means that no offer is showing; playToFailure() polls this between frames.
        for (Node* child : scene->getChildren())
            if (auto* dialog = dynamic_cast<GameReliveDialog*>(child))
                return dialog;
        return nullptr;
    }
    Scene* running() const { return Director::getInstance()->getRunningScene(); }
    // Plays until the board fails, a dialog shows or the scene is gone.
    bool playToFailure(GameScene* scene, float seconds = 60.0f) {
        // Covers both ends of a failure: an offer shown over the scene, or a result scene that has
        // already replaced it. Callers check afterwards which of the two happened.
        return playUntil([&] { return running() != scene || reliveDialog(scene) != nullptr; },
                         seconds);
    }
    // Null as long as another kind of scene is running, so it also serves as the test for a
    // finished run.
    GameOverScene* resultScene() const { return dynamic_cast<GameOverScene*>(running()); }
    SongRecordModel* record(int id = kSong) const {
        return SongRecordManager::getInstance()->getRecord(id);
    }

    // Retains the new scene before releasing the old one, so passing the scene already kept does
    // not drop its last reference. Passing null just lets go.
    void keep(GameScene* scene) {
        if (scene)
            scene->retain();
        if (kept)
            kept->release();
        kept = scene;
    }

    Scene* home = nullptr;
    // Holds one reference of its own, replaced by each play() and released in TearDown().
    GameScene* kept = nullptr;
};

// The best score is written before play(), because the panel is expected to show it from the first
// frame on.
TEST_F(GameSceneTest, BeforeTheStartShowsTheSongAndItsBestScoreOverTheLowestBand) {
    record()->setBestScore(321);
    GameScene* scene = play();
    EXPECT_EQ(scene->getSongRecord(), record());
    EXPECT_EQ(SongRecordManager::getInstance()->getCurPlayingSongID(), kSong);
    ASSERT_NE(scene->getSongInfoPanel(), nullptr);
    EXPECT_EQ(scene->getSongInfoPanel()->getContentSize(), Size(kWidth, kCellHeight));
    // Collects the labels in child order, so the title has to come before the score.
    std::vector<std::string> texts;
    for (Node* child : scene->getSongInfoPanel()->getChildren())
        if (auto* label = dynamic_cast<Label*>(child))
            texts.push_back(label->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"Holds", "321"}));
    ASSERT_NE(scene->getThemeSlider(), nullptr);
    EXPECT_FALSE(scene->getThemeSlider()->getBackground()->isVisible());
    ASSERT_NE(scene->getScoreLabel(), nullptr);
    EXPECT_EQ(scene->getScoreLabel()->getString(), "0");
    EXPECT_EQ(scene->getScoreLabel()->getPosition(), Vec2(kWidth / 2, kHeight * 0.94f));
    EXPECT_EQ(scene->getBackButton()->getPosition(), Vec2(75.0f, kHeight * 0.94f));

    // Starting the run takes the panel and the back button away.
    addBot(scene);
    ASSERT_TRUE(playUntil([&] { return board->getIsStarted(); }, 5.0f));
    EXPECT_EQ(scene->getSongInfoPanel(), nullptr);
    EXPECT_FALSE(scene->getBackButton()->isVisible());
    // The slider may take a moment to leave after the start; by now it must be gone from the scene
    // and not merely hidden.
    stage.advance(0.2f);
    for (Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<ThemeSelectSlider*>(child), nullptr);
}

// Checks three moments of one animation: enlarged to about 1.2 after 0.3 seconds, still visible at
// 5.8, and gone at 5.95 with the scale back at 1.
TEST_F(GameSceneTest, CrownsPopUpAndHaveFadedOutSixSecondsLater) {
    GameScene* scene = play();
    StarsView* stars = scene->getStarsView();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getPosition(), Vec2(kWidth / 2, kHeight * 0.88f));
    EXPECT_FALSE(stars->getIsDisableShow());
    scene->showCrowns(5);
    EXPECT_EQ(stars->getStarCount(), 5);
    stage.advance(0.3f);
    EXPECT_NEAR(stars->getScale(), 1.2f, 0.01f);
    stage.advance(5.5f);
    EXPECT_GT(stars->getOpacity(), 0);
    stage.advance(0.15f);
    EXPECT_EQ(stars->getOpacity(), 0);
    EXPECT_FLOAT_EQ(stars->getScale(), 1.0f);
}

// Plays four rows past the song's full length, so the run enters endless mode and then fails with
// nothing to pay for a revive. Result scene, record, experience and diamonds must all agree with
// the score the game scene ended on.
TEST_F(GameSceneTest, AWholeRunEndsInTheResultSceneWithItsRewards) {
    GameScene* scene = play();
    // Sets the factor for the diamond reward calculated further down.
    record()->setDifficult(10.0f);
    const int fullTiles = record()->getFullTiles();
    ASSERT_GT(fullTiles, 6);
    AutoPlayer* bot = addBot(scene, fullTiles + 4);

    // Through the song: the stars pop up the moment each threshold is reached.
    int frame = 0;
    int lastStars = 0;
    bool tipShown = false;
    // Stops after 5400 frames if the scene has not ended by then.
    while (running() == scene && frame < 60 * 90) {
        stage.frame();
        ++frame;
        // The frame of the failure brings the result scene in, so the per-frame checks stop here.
        if (running() != scene)
            break;
        StarsView* stars = scene->getStarsView();
        // Works the count out from the record's own thresholds and compares it on every frame, so
        // a star that comes one row early or late fails.
        const int expected = record()->getStarCountByTiles(board->getCurPlayedBlockRowIndex());
        EXPECT_EQ(stars->getStarCount(), expected);
        // Opacity is checked just when the count changes, since the stars fade out again
        // afterwards.
        if (expected != lastStars) {
            EXPECT_EQ(stars->getOpacity(), 255);
            lastStars = expected;
        }
        // Looks at the tip once, on the first frame that finds the board in endless mode.
        if (!tipShown && board->getGameMode() == GAME_MODE_ENDLESS) {
            tipShown = true;
            Sprite* tips = scene->getTipsPanel();
            ASSERT_EQ(tips->getChildrenCount(), 1u);
            auto* label = dynamic_cast<Label*>(tips->getChildren().at(0));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), "Endless mode!");
            EXPECT_FLOAT_EQ(label->getSystemFontSize(), 38.0f);
            // The label fills the 620 x 130 panel less 30 in each direction, which makes 590 x
            // 100.
            EXPECT_EQ(label->getContentSize(), Size(620 - 30, 130 - 30));
        }
    }
    EXPECT_EQ(lastStars, 3);
    EXPECT_TRUE(tipShown);

    // No diamonds, no video: straight to the result, in the game scene's place.
    GameOverScene* result = resultScene();
    ASSERT_NE(result, nullptr);
    // Home and result: the game scene was replaced, not covered. A third scene here would mean
    // that it is still on the stack.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
    const int score = scene->getScore();
    EXPECT_GT(score, 0);
    EXPECT_EQ(result->getScore(), score);
    EXPECT_EQ(result->getTiles(), scene->getTiles());
    EXPECT_GE(scene->getTiles(), fullTiles);
    EXPECT_EQ(result->getRecord(), record());
    EXPECT_EQ(result->getStarsNum(), 3);
    EXPECT_EQ(record()->getBestScore(), score);
    EXPECT_EQ(record()->getPlayTimesToday(), 1);
    EXPECT_EQ(result->getXPAdded(), GameOverScene::experienceForScore(score));
    // Equal because the player's experience starts at zero in this test.
    EXPECT_EQ(GameData::getInstance()->getLevelXP(), result->getXPAdded());
    // The score's diamonds (score x difficulty / 500) here, the stars' on the result.
    const int scoreDiamonds = score * 10 / 500;
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(),
              scoreDiamonds + GameOverScene::starRewardDiamonds(3));
    // A bot stopped by the end of the run must not leave a touch held down.
    EXPECT_EQ(bot->getFingersDown(), 0);

    // Replaying plays the song again in a new game scene, made as the game does at start-up.
    setGameSceneMaker([] { return GameScene::create(); });
    // Replaying goes through the maker installed just above; play() creates its scene directly and
    // does without one.
    result->onReplayClicked(nullptr);
    stage.frame();
    auto* again = dynamic_cast<GameScene*>(running());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getScore(), 0);
    EXPECT_NE(again->getSongInfoPanel(), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
}

// The cases sit on both sides of the price of 5 diamonds, with and without a video: diamonds
// alone, video alone, both together, or neither, which leads straight to the result. Two ways of
// missing are mixed in, and the played row must be the same for both.
TEST_F(GameSceneTest, AFailureOffersTheReviveTheDiamondsAndTheVideoAllow) {
    // An empty offer stands for no dialog at all.
    const struct {
        int diamonds;
        bool video;
        AutoPlayer::Miss miss;
        std::optional<GAME_RELIVE_TYPE> offer;
    } cases[] = {
        {5, false, AutoPlayer::Miss::NO_TOUCH, GAME_RELIVE_DIAMOND},
        {4, false, AutoPlayer::Miss::WRONG_CELL, std::nullopt},
        {5, true, AutoPlayer::Miss::WRONG_CELL, GAME_RELIVE_ANY},
        {4, true, AutoPlayer::Miss::NO_TOUCH, GAME_RELIVE_VIDEO},
        {0, false, AutoPlayer::Miss::NO_TOUCH, std::nullopt},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.diamonds << " diamonds, video " << each.video);
        GameScene* scene = play(kSong, each.diamonds, each.video);
        addBot(scene, kMissRow, each.miss);
        ASSERT_TRUE(playToFailure(scene));
        EXPECT_EQ(board->getCurPlayedBlockRowIndex(), kMissRow - 1);
        if (each.offer) {
            GameReliveDialog* dialog = reliveDialog(scene);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getReliveType(), *each.offer);
            EXPECT_EQ(dialog->getLocalZOrder(), 101);
            EXPECT_EQ(dialog->getSongRecord(), record());
            EXPECT_EQ(dialog->getTiles(), kMissRow - 1);
            EXPECT_EQ(running(), scene);
        } else {
            EXPECT_NE(resultScene(), nullptr);
        }
        // Back to home before the next case, so that each run starts from the same scene stack.
        Director::getInstance()->popToRootScene();
        stage.frames(2);
        ASSERT_EQ(running(), home);
    }
}

// Starts with 12 diamonds and pays 5 for each revive, leaving 7 and then 2. The bot's next miss is
// set four rows beyond the current one each time, so every failure comes from a fresh stretch of
// play.
TEST_F(GameSceneTest, TwoDiamondRevivesThenTheThirdFailureEndsTheRun) {
    GameScene* scene = play(kSong, 12);
    AutoPlayer* bot = addBot(scene, kMissRow);
    for (int revive = 1; revive <= 2; ++revive) {
        SCOPED_TRACE(revive);
        ASSERT_TRUE(playToFailure(scene));
        GameReliveDialog* dialog = reliveDialog(scene);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->getReliveType(), GAME_RELIVE_DIAMOND);
        // The missed row blinks a moment longer; a tap on it while it is hidden reaches
        // nothing, and the bot taps a start label only once.
        stage.advance(0.5f);
        // The coin sound is counted per revive, so earlier sounds are cleared first.
        stage.audio().clearCalls();
        tapOn(dialog->getConfirmBtn());
        EXPECT_EQ(scene->getRevivesUsed(), revive);
        EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 12 - 5 * revive);
        // A diamond revive takes effect with the tap; a video revive has to wait for its outcome.
        EXPECT_FALSE(board->getIsGameOver());
        int coins = 0;
        for (const auto& call : stage.audio().getCalls("playEffect"))
            coins += call.path == "audio/use_coin.mp3";
        EXPECT_EQ(coins, 1);
        // The bot resumes from the start label; the next miss a few rows on.
        bot->setMissAtRow(board->getCurPlayedBlockRowIndex() + 4, AutoPlayer::Miss::NO_TOUCH);
        // The revived board is not started yet. It waits until the bot taps the start label.
        EXPECT_TRUE(playUntil([&] { return board->getIsStarted(); }, 5.0f));
    }
    // Two diamonds are still enough for nothing, and two revives are all a run gets anyway.
    GameData::getInstance()->setDiamondNum(50);
    ASSERT_TRUE(playToFailure(scene));
    EXPECT_EQ(reliveDialog(scene), nullptr);
    ASSERT_NE(resultScene(), nullptr);
    // With the 50 taken off, what remains must be exactly the reward the result scene reports.
    EXPECT_EQ(GameData::getInstance()->getDiamondNum() - 50, resultScene()->getRewardDiamond());
}

// Follows a video revive from the tap to its outcome. The revive is counted as soon as the video
// is asked for, but the board stays failed until about a second after the outcome, and then either
// the run goes on or the result appears.
TEST_F(GameSceneTest, AVideoReviveHappensOnlyOnceTheVideoWasViewed) {
    for (bool viewed : {true, false}) {
        SCOPED_TRACE(viewed ? "viewed" : "cancelled");
        GameScene* scene = play(kSong, 0, true);
        addBot(scene, kMissRow);
        ASSERT_TRUE(playToFailure(scene));
        GameReliveDialog* dialog = reliveDialog(scene);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->getReliveType(), GAME_RELIVE_VIDEO);
        // Leaves just the calls made from the tap onwards to be counted.
        host.clearCalls();
        tapOn(dialog->getConfirmBtn());
        EXPECT_EQ(host.getCalls("showReardedAd").size(), 1u);
        EXPECT_EQ(scene->getRevivesUsed(), 1);
        // Asking for the video must not revive the board yet.
        EXPECT_TRUE(board->getIsGameOver());

        // The Java side reports from its own thread; the outcome arrives on the next frame.
        if (viewed)
            Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdViewed(nullptr, nullptr);
        else
            Java_cn_tunefold_toolkit_RewardedAdsLibrary_onRewardedAdCanceled(nullptr, nullptr);
        stage.frame();
        // Either outcome takes both of the scene's functions off the bridge.
        EXPECT_FALSE(CAdsDelegate::getInstance()->hasViewedCallback());
        EXPECT_FALSE(CAdsDelegate::getInstance()->hasCanceledCallback());
        // Just short of the one-second delay: neither outcome may have changed anything so far.
        stage.advance(0.9f);
        EXPECT_TRUE(board->getIsGameOver());
        EXPECT_EQ(running(), scene);
        // Brings the wait to 1.1 seconds, past the delay.
        stage.advance(0.2f);
        std::vector<std::string> reported = events();
        if (viewed) {
            EXPECT_FALSE(board->getIsGameOver());
            EXPECT_EQ(running(), scene);
            EXPECT_EQ(reported, std::vector<std::string>{"video_ads_relive"});
        } else {
            EXPECT_NE(resultScene(), nullptr);
            // A cancelled video must not be reported as a revive.
            EXPECT_TRUE(reported.empty());
        }
        Director::getInstance()->popToRootScene();
        stage.frames(2);
    }
}

// Two ways to lose an offer that was valid when shown: the video disappears before the tap, or
// nobody answers within five seconds. Both end in the result scene, and no video is requested.
TEST_F(GameSceneTest, AVideoThatIsGoneWhenConfirmedOrAnUnansweredOfferEndsTheRun) {
    for (bool videoGone : {true, false}) {
        SCOPED_TRACE(videoGone ? "video gone" : "countdown");
        GameScene* scene = play(kSong, 0, true);
        addBot(scene, kMissRow);
        ASSERT_TRUE(playToFailure(scene));
        GameReliveDialog* dialog = reliveDialog(scene);
        ASSERT_NE(dialog, nullptr);
        if (videoGone) {
            host.setRewardedAdLoaded(false);
            tapOn(dialog->getConfirmBtn());
        } else {
            // At 4.9 seconds the offer still stands; the next 0.2 take it past the five-second
            // countdown.
            stage.advance(4.9f);
            EXPECT_EQ(running(), scene);
            stage.advance(0.2f);
        }
        stage.frame();
        EXPECT_NE(resultScene(), nullptr);
        EXPECT_TRUE(host.getCalls("showReardedAd").empty());
        Director::getInstance()->popToRootScene();
        stage.frames(2);
    }
}

TEST_F(GameSceneTest, AThemeChosenBeforeTheStartSwapsTheTilesAndTheBackground) {
    GameScene* scene = play();
    EXPECT_EQ(scene->getBackground()->getTexture(),
              TextureCache::getInstance()->getTextureForKey("img/game_bg_1.jpg"));
    EXPECT_EQ(scene->getBackground()->getLocalZOrder(), -1);
    EXPECT_TRUE(tilesShowTheme(board, "black"));

    // Taps the icon itself, so the slider, the theme manager, the background and the board are all
    // tested in one chain.
    tapOn(scene->getThemeSlider()->getIcon(THEME_PINK));
    EXPECT_EQ(ThemeManager::getInstance()->getCurrentThemeType(), THEME_PINK);
    EXPECT_EQ(scene->getBackground()->getTexture(),
              TextureCache::getInstance()->getTextureForKey("img/game_bg_2.jpg"));
    EXPECT_EQ(scene->getBackground()->getContentSize(), Size(72, 128));
    EXPECT_TRUE(tilesShowTheme(board, "pink"));
    // A tap on the slider must not reach the board and start the run.
    EXPECT_FALSE(board->getIsStarted());
}

// The same back action has three results: it leaves before the start, pauses during a run, and
// leaves once paused.
TEST_F(GameSceneTest, BackLeavesBeforeTheStartAndPausesARun) {
    // Before the start: the back button leaves.
    GameScene* scene = play();
    tapOn(scene->getBackButton());
    stage.frame();
    EXPECT_EQ(running(), home);

    // During a run: back pauses the board, with the start label on the next row; the Back
    // key itself does nothing here.
    scene = play();
    AutoPlayer* bot = addBot(scene);
    ASSERT_TRUE(playUntil([&] { return board->getCurPlayedBlockRowIndex() >= 3; }, 20.0f));
    // A bot still in the scene would tap the start label and resume the board during the checks.
    bot->removeFromParent();
    stage.key(KeyCode::KEY_BACK);
    stage.frame();
    EXPECT_TRUE(board->getIsStarted());
    // Called directly, because the Back key pressed above has just been shown to leave the run
    // going.
    scene->onkeyBack();
    EXPECT_TRUE(board->getIsPaused());
    EXPECT_FALSE(board->getIsStarted());
    BlockRow* next = board->getNextRowToPlay();
    ASSERT_NE(next, nullptr);
    // The next row has to lie in the lowest band or beneath it, where its start label can be
    // tapped.
    EXPECT_LE(next->getPositionY(), kCellHeight);
    // A paused board must not fail, however long its rows go unplayed; one second without a touch
    // stands in for that.
    stage.advance(1.0f);
    EXPECT_FALSE(board->getIsGameOver());
    EXPECT_EQ(running(), scene);
    // Paused, back leaves.
    scene->onkeyBack();
    stage.frame();
    EXPECT_EQ(running(), home);
}

// Leaving the window, as every backend reports it, pauses a run through the game's delegate.
TEST_F(GameSceneTest, LeavingTheWindowPausesTheRun) {
    GameScene* scene = play();
    addBot(scene);
    // Three rows in, the run is certainly under way, so there is something to pause.
    ASSERT_TRUE(playUntil([&] { return board->getCurPlayedBlockRowIndex() >= 3; }, 20.0f));
    AppDelegate delegate;
    // Must come after the delegate is constructed, or the clock's seed would replace the fixed
    // one.
    RandomEngine::getInstance()->seed(11); // the delegate seeds it from the clock
    stage.view()->leave();
    EXPECT_TRUE(board->getIsPaused());
    EXPECT_FALSE(board->getIsStarted());
}

// Posts the pause once before the start, where it must be ignored, and once during a run. The bot
// stays in the scene this time, so it resumes the board by itself.
TEST_F(GameSceneTest, PauseNotificationPausesARunningBoardWhichTheStartLabelResumes) {
    GameScene* scene = play();
    // Before the start there is nothing to pause.
    NotificationCenter::getInstance()->postNotification(names::kPauseNotification);
    EXPECT_FALSE(board->getIsPaused());

    addBot(scene);
    ASSERT_TRUE(playUntil([&] { return board->getCurPlayedBlockRowIndex() >= 3; }, 20.0f));
    // Remembered so that the end of the test can ask for progress beyond the pause.
    const int played = board->getCurPlayedBlockRowIndex();
    NotificationCenter::getInstance()->postNotification(names::kPauseNotification);
    EXPECT_TRUE(board->getIsPaused());
    EXPECT_FALSE(board->getIsStarted());
    // Read while still paused, because after the bot's tap the rows move again.
    const float y = board->getNextRowToPlay()->getPositionY();
    stage.frame();

    // The bot taps the start label and the run goes on where it stopped.
    ASSERT_TRUE(playUntil([&] { return board->getIsStarted(); }, 2.0f));
    EXPECT_LE(y, kCellHeight);
    // Three more rows show that the run continues from where it stopped and does not just count as
    // started.
    ASSERT_TRUE(playUntil([&] { return board->getCurPlayedBlockRowIndex() >= played + 3; }, 20.0f));
    EXPECT_FALSE(board->getIsGameOver());
    EXPECT_EQ(running(), scene);
}

// Follows the pause hint through a pause, a resume and a second pause. It must stay clear of the
// tile to tap, disappear once the run goes on, and come back as the same sprite.
TEST_F(GameSceneTest, APausedBoardSaysHowToGoOnUntilItsTileIsTapped) {
    // Gives the hint a background of known size, which is the box expected further down.
    writePicture("img/tips_bg.png", 620, 130);
    GameScene* scene = play();
    NotificationCenter::getInstance()->postNotification(names::kPauseNotification);
    EXPECT_EQ(scene->getPauseHint(), nullptr); // nothing paused before the start

    AutoPlayer* bot = addBot(scene);
    ASSERT_TRUE(playUntil([&] { return board->getCurPlayedBlockRowIndex() >= 3; }, 20.0f));
    // Otherwise the bot would tap the start label and take the hint away before it is measured.
    bot->removeFromParent();
    NotificationCenter::getInstance()->postNotification(names::kPauseNotification);
    ASSERT_TRUE(board->getIsPaused());
    Sprite* hint = scene->getPauseHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->getName(), GameScene::kPauseHintName);
    ASSERT_EQ(hint->getChildrenCount(), 1u);
    auto* text = dynamic_cast<Label*>(hint->getChildren().at(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Paused: tap the tile");
    // Clear of the tile to tap and its start label, under the stars and over the board.
    const Rect box = hint->getBoundingBox();
    EXPECT_EQ(box.size, Size(620, 130));
    BlockRow* next = board->getNextRowToPlay();
    ASSERT_NE(next, nullptr);
    BlockNode* start = nullptr;
    // Stops at the first start tile of the row; a column without a tile gives null and is passed
    // over.
    for (int col = 0; col < BlockRow::kColumns && !start; ++col)
        if (BlockNode* tile = next->getBlockAtCol(col); tile && tile->getIsStartBlock())
            start = tile;
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->getStartLabel(), nullptr);
    const Rect label = start->getStartLabel()->getBoundingBox();
    // The label's box is in the tile's coordinates and the hint's is in the scene's, so both
    // corners are converted before they are compared.
    const Vec2 low = start->convertToWorldSpace(Vec2(label.getMinX(), label.getMinY()));
    const Vec2 high = start->convertToWorldSpace(Vec2(label.getMaxX(), label.getMaxY()));
    EXPECT_GT(box.getMinY(), high.y) << "the start label is at y " << low.y << ".." << high.y;
    // The stars sit at 0.88 of the height, so a top edge at 0.82 or lower leaves them free.
    EXPECT_LE(box.getMaxY(), 0.82f * kHeight);
    EXPECT_GE(box.getMinX(), 0.0f);
    EXPECT_LE(box.getMaxX(), kWidth);
    EXPECT_GT(hint->getLocalZOrder(), board->getLocalZOrder());

    // Tapping the tile with the start label goes on and takes the hint away.
    bot = addBot(scene);
    ASSERT_TRUE(playUntil([&] { return board->getIsStarted(); }, 2.0f));
    EXPECT_FALSE(hint->isVisible());
    // Half a minute's worth of frames is not needed: 30 are enough to see that nothing shows the
    // hint again.
    stage.frames(30);
    EXPECT_FALSE(hint->isVisible());
    bot->removeFromParent();

    // The back button's pause shows it again; the Back key still does nothing here.
    stage.key(KeyCode::KEY_BACK);
    EXPECT_TRUE(board->getIsStarted());
    EXPECT_FALSE(hint->isVisible());
    scene->onkeyBack();
    EXPECT_TRUE(board->getIsPaused());
    EXPECT_EQ(scene->getPauseHint(), hint);
    EXPECT_TRUE(hint->isVisible());
}

// Checks the guide before and after the start: it sits one cell up while waiting, then drops to
// the bottom with its four caps dimmed, shrunk and no longer pulsing.
TEST_F(GameSceneTest, WithKeyboardPlayTheGuideShowsAndTheKeysPlayTheColumns) {
    for (int i = 0; i < 4; ++i)
        addPictureFrame("keyboard_tips/key_" + std::to_string(i) + ".png", 96, 96);
    SongKeyboardManager* keys = SongKeyboardManager::getInstance();
    // Switched on before play(), so that the scene is built with the guide.
    keys->setIsKeyboardModeSupport(true);
    GameScene* scene = play();
    Node* guide = scene->getKeyboardGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(scene->getChildByName("keyboard_tips"), guide);
    EXPECT_EQ(guide->getPosition(), Vec2(0.0f, kCellHeight));
    ASSERT_EQ(guide->getChildrenCount(), 4u);

    // The start tile's key starts the run; the guide drops to the lowest band and dims.
    const auto key = static_cast<KeyCode>(keys->getKeyCode(tileOf(0)->getColIndex()));
    // The key belongs to the column of the first row's tile, wherever the chart puts it, so the
    // press always hits the start tile.
    stage.keyPress(key);
    EXPECT_TRUE(board->getIsStarted());
    stage.keyRelease(key);
    EXPECT_FLOAT_EQ(guide->getPositionY(), 0.0f);
    for (Node* tip : guide->getChildren()) {
        EXPECT_EQ(tip->getOpacity(), 100);
        EXPECT_FLOAT_EQ(tip->getScale(), 0.4f);
        EXPECT_EQ(tip->getNumberOfRunningActions(), 0u);
    }
    // The Back key is no column and does nothing here.
    stage.key(KeyCode::KEY_BACK);
    stage.frame();
    EXPECT_EQ(running(), scene);
    EXPECT_FALSE(board->getIsPaused());
}

namespace {

// The headless text with lines `lineHeight` font sizes apart, as a script's font draws them.
class TallLines : public HeadlessTextBackend {
public:
    explicit TallLines(float lineHeight) : _scale(lineHeight / kLineHeight) {}
    TextMetrics measure(const std::string& text, const std::string& fontFile, float fontSize,
                        float maxWidth) override {
        TextMetrics metrics = HeadlessTextBackend::measure(text, fontFile, fontSize, maxWidth);
        // Only heights are scaled. Widths stay as measured, so a text breaks in the same places
        // and just grows taller.
        metrics.lineHeight *= _scale;
        metrics.size.height *= _scale;
        return metrics;
    }

private:
    float _scale;
};

// The node's box on the screen.
Rect screenBox(Node* node) {
    // Converts two opposite corners and sorts them, so the box has no negative side. Corners at
    // (100, 50) and (40, 90) give a box at (40, 50), 60 wide and 40 high.
    const Size& size = node->getContentSize();
    const Vec2 a = node->convertToWorldSpace(Vec2::kZero);
    const Vec2 b = node->convertToWorldSpace(Vec2(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

} // namespace

// Runs every line height with the notes loaded and still loading, six scenes in all, and compares
// boxes on the screen because caption and caps belong to different parents.
TEST_F(GameSceneTest, WithKeyboardPlayNoKeyCapCoversTheStartCaptionInAnyScript) {
    for (int i = 0; i < 4; ++i)
        addPictureFrame("keyboard_tips/key_" + std::to_string(i) + ".png", 96, 96);
    addPictureFrame("block_start_loading.png", 64, 64);
    SongKeyboardManager::getInstance()->setIsKeyboardModeSupport(true);
    // Line heights of the languages' shipped fonts, in font sizes, rounded up.
    struct Case {
        const char* language;
        float lineHeight;
    };
    const Case cases[] = {{"ar_EG", 1.9f}, {"ja_JP", 1.5f}, {"en_US", 1.2f}};
    // Remembered here and put back at the end, since the backends set in the loop live on the
    // stack.
    TextBackend* before = TextBackend::getCurrent();
    for (const Case& c : cases) {
        TallLines text(c.lineHeight);
        TextBackend::setCurrent(&text);
        // Notes still loading put the caption low in the tile, under the loading mark.
        for (bool preloaded : {false, true}) {
            SCOPED_TRACE(std::string(c.language) + (preloaded ? ", notes loaded" : ", loading"));
            // Must be set before play(), as it decides whether the start tile is built with a
            // loading mark.
            SongManager::getInstance()->setIsNotesPreloaded(preloaded);
            GameScene* scene = play();
            BlockNode* start = tileOf(0);
            ASSERT_NE(start, nullptr);
            ASSERT_NE(start->getStartLabel(), nullptr);
            const Rect caption = screenBox(start->getStartLabel());
            // Null once the notes are loaded, which is why the overlap check below is conditional.
            Sprite* loading = start->getLoadingSprite();
            EXPECT_EQ(loading != nullptr, !preloaded);
            // Through a whole pulse of the caps.
            for (int frame = 0; frame < 70; ++frame) {
                for (Node* tip : scene->getKeyboardGuide()->getChildren()) {
                    EXPECT_FALSE(screenBox(tip).intersectsRect(caption)) << "frame " << frame;
                    if (loading) {
                        EXPECT_FALSE(screenBox(tip).intersectsRect(screenBox(loading)))
                            << "frame " << frame;
                    }
                }
                stage.frame();
            }
            // Takes the scene off again, so the next combination is also pushed straight over
            // home.
            Director::getInstance()->popScene();
            stage.frame();
        }
    }
    TextBackend::setCurrent(before);
}

// 99 is not in the song list, so the scene has neither record nor song panel. With no record to
// build a result from, the end of the run goes back to home instead of replacing the scene.
TEST_F(GameSceneTest, WithoutARecordTheRunStoresThePlayAndLeavesWithoutAResult) {
    GameScene* scene = play(99);
    EXPECT_EQ(scene->getSongRecord(), nullptr);
    EXPECT_EQ(scene->getSongInfoPanel(), nullptr);
    scene->gameOver();
    stage.frame();
    EXPECT_EQ(running(), home);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

} // namespace

// The size passed to balanceTip() goes in and comes out: it starts at 38 and is lowered when even
// the halves are too wide. In the last case the 17 characters would need a size of about 19.6 to
// fit into 200, so the floor of 20 applies and the line ends up 204 wide.
TEST(GameSceneTipTest, ALongTipBreaksIntoTwoEvenLinesAndAShortOneStaysWhole) {
    // The headless text backend: every character 0.6 x the size wide, CJK 1.0 x.
    struct Case {
        const char* text;
        float room;
        const char* expected;
        float size;
    };
    const Case cases[] = {
        {"Endless mode!", 400, "Endless mode!", 38},
        // 33 characters are 752 wide at 38: two lines of 17 and 15, no word left alone.
        {"Endless mode! How far can you go?", 480, "Endless mode! How\nfar can you go?", 38},
        // Without spaces, between any two characters.
        {"无尽模式你能走多远", 300, "无尽模式\n你能走多远", 38},
        // Even the halves too wide: smaller, but not under the floor.
        {"Endless mode! How far can you go?", 200, "Endless mode! How\nfar can you go?", 20},
    };
    // There is no fixture here, so the test creates its own stage before any text is measured.
    Stage stage;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Reset for each case, because the call may have lowered it in the one before.
        float size = 38.0f;
        EXPECT_EQ(GameScene::balanceTip(c.text, "", size, c.room), c.expected);
        EXPECT_FLOAT_EQ(size, c.size);
    }
}
