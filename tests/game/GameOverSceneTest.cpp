/*
 * Checks the result scene that follows a run: the diamonds and experience it grants, its buttons,
 * the rating request, the rewarded video and the level dialogs. Two fixtures build a scene from a
 * score, push it over the home scene and run a frame, so that a test starts with the result
 * already entered. The tests then tap buttons or advance the clock and compare stored values,
 * notifications, host calls and sounds. Game data, song records and the managers are shared
 * singletons, so values pile up within a test unless it resets them, and the looped tests pop each
 * result before pushing the next.
 */
#include "tests/support/game/HomeTest.h"
#include "tests/support/game/TopBarTest.h"

#include "app/CAdsDelegate.h"
#include "app/Names.h"
#include "data/DayStamp.h"
#include "data/GameData.h"
#include "data/RateDataMgr.h"
#include "data/SongRecordManager.h"
#include "game/GameOverScene.h"
#include "game/GameSceneLauncher.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/LevelDialog.h"
#include "home/RateDialog.h"
#include "home/SongListItem.h"
#include "home/UnlockSongsDialog.h"
#include "host/testing/RecordingHost.h"
#include "song/SongManager.h"
#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/platform/FileUtils.h"
#include "stagekit/platform/UserDefault.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using stagekit::Vec2;

// Song 1 has 90 tiles: 30 earn a star, 90 three, 270 three crowns. Level 3 unlocks songs 4
// and 6.
constexpr int kSong = 1;

// The sound effects played so far, in order.
std::vector<std::string> effects(Stage& stage) {
    std::vector<std::string> paths;
    for (const auto& call : stage.audio().getCalls("playEffect"))
        paths.push_back(call.path);
    return paths;
}

// A diamond or experience notification as the top bar heard it.
struct Post {
    std::string name;
    int amount;      // -1 without a payload
    int diamondsNow; // the stored count when it was posted
    bool operator==(const Post& o) const {
        return name == o.name && amount == o.amount && diamondsNow == o.diamondsNow;
    }
};

// Lets a failed comparison of posts print readable text. It has to live in the same namespace as
// Post, because the test library finds it through the argument's type.
std::ostream& operator<<(std::ostream& out, const Post& post) {
    return out << post.name << "(" << post.amount << ") at " << post.diamondsNow;
}

// Builds results for song 1 by default and records what they announce. The posts vector collects
// the two reward notifications, while the recording host keeps the platform calls. Both can be
// read after the scene has run.
class GameOverSceneTest : public TopBarTest {
protected:
    void SetUp() override {
        TopBarTest::SetUp();
        // The ads delegate is a singleton that can hold a callback and scene state, so it is
        // dropped before and after each test to keep one test's video from reaching the next.
        CAdsDelegate::destroyInstance();
        writeData("data/song_list.data", readFixture("records/song_list.json"));
        SongManager::getInstance()->setIsNotesPreloaded(true);
        addFrame("over/btn_replay.png", 100, 80);
        addFrame("over/btn_home.png", 80, 80);
        addFrame("over/btn_share.png", 90, 80);
        addFrame("over/btn_like.png", 90, 80);
        for (const char* suffix : {"_0_0", "_0_1", "_1_0", "_1_1"})
            addFrame(std::string("over/star") + suffix + ".png", 40, 40);
        // Each observer captures its notification name by value, since it runs long after the loop
        // has ended. Registering under this fixture as target is what lets TearDown remove both
        // with one call.
        auto* centre = stagekit::NotificationCenter::getInstance();
        for (const char* name : {names::kUpdateAniNotification, names::kXPNotification})
            centre->addObserver(
                this,
                [this, name](stagekit::Ref* object) {
                    // The cast gives null both for a missing payload and for one of another type,
                    // and both are recorded as -1. That keeps them apart from a real amount of 0.
                    // Reading the diamond count here, inside the callback, shows whether the store
                    // was updated before the notification went out.
                    auto* amount = dynamic_cast<stagekit::Integer*>(object);
                    posts.push_back({name, amount ? amount->getValue() : -1,
                                     GameData::getInstance()->getDiamondNum()});
                },
                name);
    }
    void TearDown() override {
        // The observers hold a pointer to this fixture, which is destroyed after the test, so they
        // must go before that. The scene maker is cleared for the same reason: tests install
        // lambdas that refer to their local variables.
        stagekit::NotificationCenter::getInstance()->removeAllObservers(this);
        setGameSceneMaker(nullptr);
        CAdsDelegate::destroyInstance();
        TopBarTest::TearDown();
    }

    // The result of a run of song `id`, pushed over the home scene as the game scene leaves it.
    GameOverScene* showResult(int score, int tiles, int gameReward = 0, int id = kSong) {
        GameOverScene* result = makeResult(score, tiles, gameReward, id);
        // Pushing only queues the scene; the frame that follows makes it the running one.
        stage.director()->pushScene(result);
        stage.frame();
        return result;
    }
    static GameOverScene* makeResult(int score, int tiles, int gameReward = 0, int id = kSong) {
        // The scene is filled before it is shown, because its rewards are worked out from these
        // values once it runs. Used directly when a test wants to place the result itself, for
        // example by replacing a game scene.
        GameOverScene* result = GameOverScene::create(0);
        result->setScore(score);
        result->setTiles(tiles);
        result->setRecord(SongRecordManager::getInstance()->getRecord(id));
        result->setRewardDiamond(gameReward);
        return result;
    }
    void tapButton(MySprite* button) {
        // A fatal assertion leaves just this helper, not the calling test, so the test goes on
        // after a null button. The tap uses the button's position in its parent, which matches the
        // screen only while the parent sits at the origin.
        ASSERT_NE(button, nullptr);
        stage.tap(button->getPosition());
        stage.advance(0.1f);
    }
    std::vector<std::string> hostArgs(const std::string& method) {
        // Flattens the arguments of all calls to one method into a single list, so call boundaries
        // are lost: one call with three arguments and three calls with one argument each look the
        // same.
        std::vector<std::string> args;
        for (const auto& call : host.getCalls(method))
            for (const auto& arg : call.args)
                args.push_back(arg.asString());
        return args;
    }

    std::vector<Post> posts;
    RecordingHost host;
};

// Each case starts from 50 diamonds. With 90 tiles the run earns 3 stars worth 5 diamonds, so 55
// are stored and the 7 from the game scene are ignored. The pairs 269 and 270 mark the edge of the
// sixth star, and 2000 shows that stars stop at 6.
TEST_F(GameOverSceneTest, StarsGrantTheirDiamondsAfterTheyAreStored) {
    const struct {
        int tiles;
        int gameReward;
        int stars;
        int reward;
    } cases[] = {
        {30, 0, 1, 1},    {90, 7, 3, 5}, // the stars replace what the game scene gave
        {269, 0, 5, 10},  {270, 0, 6, 15},
        {2000, 0, 6, 15}, {10, 4, 0, 4}, // no star: the game scene's reward is added again
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tiles);
        GameData::getInstance()->setDiamondNum(50);
        // Cleared after the diamond reset, so that nothing the reset may announce is mistaken for
        // the reward.
        posts.clear();
        GameOverScene* result = showResult(0, c.tiles, c.gameReward);
        EXPECT_EQ(result->getStarsNum(), c.stars);
        EXPECT_EQ(result->getRewardDiamond(), c.reward);
        EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 50 + c.reward);
        // Exactly one post is expected. The score is 0, so no experience notification joins it,
        // and the count inside the post already includes the reward.
        if (c.reward > 0)
            EXPECT_EQ(posts, (std::vector<Post>{{"update_ani", c.reward, 50 + c.reward}}));
        else
            EXPECT_TRUE(posts.empty());
        EXPECT_EQ(result->getTopBar()->getDiamondLabel()->getString(),
                  std::to_string(50 + c.reward));
        stage.director()->popScene();
        stage.frame();
    }
}

// Experience is the score divided by 100, rounded up: 250 gives 3, 100 gives 1 and 101 gives 2. It
// adds up over the cases, so the stored total runs 3, 3, 4, 6. Five tiles earn no star, which is
// why the diamond count in each post stays 0.
TEST_F(GameOverSceneTest, ScoreGivesAPointOfExperiencePerStartedHundredAndIsStoredAsBest) {
    const struct {
        int score;
        int xp;
    } cases[] = {{250, 3}, {0, 0}, {100, 1}, {101, 2}};
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        posts.clear();
        GameOverScene* result = showResult(c.score, 5);
        total += c.xp;
        EXPECT_EQ(result->getXPAdded(), c.xp);
        EXPECT_EQ(GameData::getInstance()->getLevelXP(), total);
        if (c.xp > 0)
            EXPECT_EQ(posts, (std::vector<Post>{{"xp", c.xp, 0}}));
        else
            EXPECT_TRUE(posts.empty()); // no "xp" for nothing gained
        stage.director()->popScene();
        stage.frame();
    }
    SongRecordModel* record = SongRecordManager::getInstance()->getRecord(kSong);
    // The later runs of 0, 100 and 101 must not lower the best score set by the first. The run of
    // 120 below also leaves 250 on the label.
    EXPECT_EQ(record->getBestScore(), 250);
    auto* best = dynamic_cast<stagekit::Label*>(showResult(120, 5)->getChildByName("best_score"));
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->getString(), "best_score250"); // the key is its own text without a table
}

TEST_F(GameOverSceneTest, RewardsAreGrantedOnceEvenWhenTheSceneComesBack) {
    GameOverScene* result = showResult(250, 90);
    // Covering the result with another scene and popping it makes the result enter a second time.
    // A second grant would leave 10 diamonds, 6 experience and four posts instead of 5, 3 and two.
    stage.director()->pushScene(stagekit::Scene::create());
    stage.frame();
    stage.director()->popScene();
    stage.frame();
    EXPECT_EQ(stage.director()->getRunningScene(), result);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 5);
    EXPECT_EQ(GameData::getInstance()->getLevelXP(), 3);
    EXPECT_EQ(posts.size(), 2u);
}

TEST_F(GameOverSceneTest, WithoutARecordOnlyTheFrameShowsAndNothingIsGranted) {
    GameData::getInstance()->setDiamondNum(9);
    // Song 999 has no record. With one, 90 tiles would raise the diamonds from 9 to 14 and a score
    // of 500 would add 5 experience, so unchanged values show that the grant was skipped
    // altogether.
    GameOverScene* result = showResult(500, 90, 3, 999);
    EXPECT_NE(result->getTopBar(), nullptr);
    EXPECT_EQ(result->getReplayButton(), nullptr);
    EXPECT_EQ(result->getChildByName("best_score"), nullptr);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 9);
    EXPECT_EQ(GameData::getInstance()->getLevelXP(), 0);
    EXPECT_TRUE(posts.empty());
}

TEST_F(GameOverSceneTest, ALikedSongOffersShareAndAnotherOneLikeInItsPlace) {
    SongRecordManager::getInstance()->saveIsLike(2, true);
    GameOverScene* liked = showResult(10, 5, 0, 2);
    // Replay in the middle, home 35 to its left, share 35 to its right.
    EXPECT_EQ(liked->getReplayButton()->getPosition(), Vec2(360, 1280 * 0.186f));
    // Distances are between edges, so half of each button's width counts: the 80 wide home button
    // is centred at 360 - 50 - 40 - 35 = 235, and the 90 wide share button at 490.
    EXPECT_EQ(liked->getHomeButton()->getPosition(), Vec2(360 - 50 - 40 - 35, 1280 * 0.186f));
    EXPECT_EQ(liked->getShareButton()->getPosition(), Vec2(360 + 50 + 45 + 35, 1280 * 0.186f));
    EXPECT_TRUE(liked->getShareButton()->isVisible());
    EXPECT_EQ(liked->getLikeButton(), nullptr);
    stage.director()->popScene();
    stage.frame();

    GameOverScene* result = showResult(10, 5);
    MySprite* like = result->getLikeButton();
    ASSERT_NE(like, nullptr);
    // For a song not yet liked the share button already exists but is hidden under the like
    // button, at the same position. A tap on like swaps which of the two is visible.
    EXPECT_FALSE(result->getShareButton()->isVisible());
    EXPECT_EQ(like->getPosition(), result->getShareButton()->getPosition());

    // The click counter belongs to a shared manager, so the test compares it with its earlier
    // value rather than with a fixed number.
    const int clicks = SongManager::getInstance()->getClickCounter();
    tapButton(like);
    EXPECT_EQ(SongManager::getInstance()->getClickCounter(), clicks + 1);
    EXPECT_FALSE(like->isVisible());
    EXPECT_TRUE(result->getShareButton()->isVisible());
    EXPECT_EQ(hostArgs("alert"), (std::vector<std::string>{"over_collect"}));
    restart(); // the like is in the store
    EXPECT_TRUE(SongRecordManager::getInstance()->getRecord(kSong)->getIsLiked());
}

TEST_F(GameOverSceneTest, ShareSendsTheCapturedScreen) {
    // The share button is visible from the start only for a liked song, so the like is stored
    // before the result is built.
    SongRecordManager::getInstance()->saveIsLike(kSong, true);
    GameOverScene* result = showResult(10, 5);
    tapButton(result->getShareButton());
    stage.frame(); // the capture waits for a drawn frame
    const std::string path = stage.writablePath() + GameOverScene::kScreenshotFile;
    EXPECT_EQ(
        hostArgs("doShareImage"),
        (std::vector<std::string>{path, "I'm playing Melody Bloom! Let's play together!", ""}));
    EXPECT_EQ(result->getScreenshotPath(), path);
    EXPECT_TRUE(stagekit::FileUtils::getInstance()->isFileExist(path));
}

TEST_F(GameOverSceneTest, AScreenshotThatCannotBeWrittenIsNotShared) {
    SongRecordManager::getInstance()->saveIsLike(kSong, true);
    // A folder in the picture's place makes the capture fail.
    std::filesystem::create_directories(stage.writablePath() + GameOverScene::kScreenshotFile);
    tapButton(showResult(10, 5)->getShareButton());
    // One frame more than the successful share waits for, so an empty call list means the share
    // was dropped and not merely late.
    stage.frames(2);
    EXPECT_TRUE(host.getCalls("doShareImage").empty());
}

TEST_F(GameOverSceneTest, ReplayOfASongWhoseChartCannotBeReadKeepsTheResult) {
    int made = 0;
    setGameSceneMaker([&] {
        ++made;
        return stagekit::Scene::create();
    });
    stage.writeFile("song/one.json", "not a chart");
    // The manager is recreated after the broken chart is written, so the chart has to be read from
    // the file again. The failed load confirms the setup before replay is tapped.
    SongManager::destroyInstance();
    EXPECT_FALSE(SongManager::getInstance()->loadSong(kSong));
    GameOverScene* result = showResult(10, 5);
    tapButton(result->getReplayButton());
    stage.frame();
    // Replay must find out that the chart is unreadable before it makes a game scene. The player
    // stays on the result and gets one alert.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(stage.director()->getRunningScene(), result);
    EXPECT_EQ(host.getCalls("alert").size(), 1u);
}

TEST_F(GameOverSceneTest, ReplayPlaysTheSongAgainInANewGameSceneAndHomeGoesBack) {
    int made = 0;
    stagekit::Scene* game = nullptr;
    setGameSceneMaker([&] {
        ++made;
        // The maker keeps the scene it returns, so the test can check that this very scene is
        // running.
        return game = stagekit::Scene::create();
    });
    ASSERT_TRUE(SongManager::getInstance()->loadSong(kSong));
    tapButton(showResult(10, 5)->getReplayButton());
    stage.frame();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(stage.director()->getRunningScene(), game);
    // A count of 2 shows that the game took the result's place. Had it been pushed on top, the
    // result would still be on the stack and the count would be 3.
    EXPECT_EQ(stage.director()->getSceneCount(), 2u); // home, game

    GameOverScene* next = makeResult(10, 5); // the next run's end in the game scene's place
    stage.director()->replaceScene(next);
    stage.frame();
    const int clicks = SongManager::getInstance()->getClickCounter();
    tapButton(next->getHomeButton());
    stage.frame();
    // Home pops the result and uncovers the home scene that was there from the start; it builds no
    // new scene.
    EXPECT_EQ(stage.director()->getRunningScene(), scene);
    EXPECT_EQ(SongManager::getInstance()->getClickCounter(), clicks + 1);
    EXPECT_EQ(made, 1);
}

TEST_F(GameOverSceneTest, AfterRepeatedFailuresTheRatingIsAskedHalfASecondLater) {
    // Fixes the current day, so that "shown today" cannot change if the test runs across midnight.
    DayStamp::setTodayOverride(DayStamp::fromDate(2026, 3, 1));
    // The first case is the one that asks; each of the others changes one condition and so
    // silences the request: one failure instead of two, a dialog already shown today, or a level
    // reached by the 10 experience from a score of 1000.
    const struct {
        int failTimes;
        bool shownToday;
        int score; // 1000 reaches level 2, whose dialog comes instead
        bool asked;
    } cases[] = {
        {2, false, 10, true},
        {1, false, 10, false},
        {2, true, 10, false},
        {2, false, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failTimes << " " << c.shownToday << " " << c.score);
        // The rating date and the experience are removed between two restarts, so the managers
        // start again without the previous case's values. Otherwise the date from the third case
        // could silence the fourth, and its result would say nothing about the level dialog.
        restart();
        stagekit::UserDefault::getInstance()->deleteValueForKey("rate_date");
        stagekit::UserDefault::getInstance()->deleteValueForKey("level_xp");
        restart();
        GameData::getInstance()->setGameFailTimes(c.failTimes);
        if (c.shownToday)
            RateDataMgr::getIntance()->show();
        GameOverScene* result = showResult(c.score, 5);
        // The checks at 0.4 and 0.6 seconds bracket the half second delay: nothing may show at the
        // first, and the dialog is due by the second.
        stage.advance(0.4f);
        EXPECT_EQ(result->getChildByName(names::kRateDialog), nullptr);
        stage.advance(0.2f);
        stagekit::Node* rate = result->getChildByName(names::kRateDialog);
        EXPECT_EQ(rate != nullptr, c.asked);
        if (rate) {
            EXPECT_EQ(rate->getLocalZOrder(), names::kDialogZOrder);
        }
        stage.director()->popScene();
        stage.frame();
    }
}

TEST_F(GameOverSceneTest, BackKeyIsIgnored) {
    GameOverScene* result = showResult(10, 5);
    stage.key(stagekit::KeyCode::KEY_BACK);
    // Gives the director a frame in which a scene change, had the key asked for one, would take
    // effect.
    stage.frame();
    EXPECT_EQ(stage.director()->getRunningScene(), result);
}

TEST_F(GameOverSceneTest, AWatchedVideoGrantsFiveDiamondsASecondLater) {
    host.setRewardedAdLoaded(true);
    GameOverScene* result = showResult(0, 5);
    MySprite* item = result->getVideoItem();
    ASSERT_NE(item, nullptr);
    // The scene removes the row once the video has paid. The extra reference keeps the object
    // alive so its missing parent can be checked below; the release at the end balances it.
    item->retain();
    EXPECT_EQ(item->getContentSize(), stagekit::Size(720 * 0.92f, 140));
    tapButton(item);
    EXPECT_EQ(host.getCalls("showReardedAd").size(), 1u);

    CAdsDelegate::getInstance()->onRewardedAdViewed();
    // The callback is used up by the first report, so a repeated report finds nothing left to run.
    EXPECT_FALSE(CAdsDelegate::getInstance()->hasViewedCallback());
    EXPECT_EQ(hostArgs("doEventByName"), (std::vector<std::string>{"video_ads_game_over"}));
    // Checked at 0.9 and 1.1 seconds, on both sides of the one second delay. Score 0 and five
    // tiles grant nothing themselves, so the 5 diamonds and the single post come from the video
    // alone.
    stage.advance(0.9f);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 0);
    stage.advance(0.2f);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 5);
    EXPECT_EQ(posts, (std::vector<Post>{{"update_ani", 5, 5}}));
    EXPECT_EQ(effects(stage),
              (std::vector<std::string>{"audio/game_over.mp3", "audio/use_coin.mp3"}));
    EXPECT_EQ(result->getVideoItem(), nullptr);
    EXPECT_EQ(item->getParent(), nullptr);
    item->release();
}

TEST_F(GameOverSceneTest, LeavingBeforeTheVideoPaysStillGrantsIt) {
    host.setRewardedAdLoaded(true);
    // Reported after the scene has gone.
    tapButton(showResult(0, 5)->getVideoItem());
    stage.director()->popScene();
    // The result must be gone before the report arrives. The payment then cannot wait on a timer
    // of that scene, and the 5 diamonds are expected at once, without advancing the clock.
    stage.frames(2); // the scene is freed
    EXPECT_FALSE(CAdsDelegate::getInstance()->getIsCurrentSceneActive());
    CAdsDelegate::getInstance()->onRewardedAdViewed();
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 5);

    // Reported, then left within the second.
    tapButton(showResult(0, 5)->getVideoItem());
    CAdsDelegate::getInstance()->onRewardedAdViewed();
    // Here the delayed payment is still pending when the scene leaves, so leaving has to pay it:
    // the count goes from 5 to 10 after a single frame.
    stage.director()->popScene();
    stage.frame();
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 10);
    // Runs well past the original second. A timer that survived the scene would pay again and
    // bring the count to 15.
    stage.advance(1.5f);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 10);
    EXPECT_EQ(hostArgs("doEventByName"),
              (std::vector<std::string>{"video_ads_game_over", "video_ads_game_over"}));
}

// The level dialogs over the result scene, with the home tests' songs: level 7 unlocks song 3.
class GameOverLevelUpTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        GameConfig::setDesignDeviceSize(stagekit::Size(720, 1280));
        writePicture("img/bg_level.png", 600, 800);
        addFrame("level/recieve_btn.png", 240, 80);
        writePicture("img/home/top_unlock_songs.png", 360, 100);
        setGameSceneMaker([this] { return game = stagekit::Scene::create(); });
    }
    void TearDown() override {
        setGameSceneMaker(nullptr);
        HomeTest::TearDown();
    }
    // A run of song 1 whose score brings the experience to `xp`.
    GameOverScene* showResult(int score) {
        // Only the score and the record are set, so experience is what these results grant. A
        // score of 1000 adds 10 to whatever is already stored.
        GameOverScene* result = GameOverScene::create(0);
        result->setScore(score);
        result->setRecord(SongRecordManager::getInstance()->getRecord(1));
        stage.director()->pushScene(result);
        stage.frame();
        return result;
    }
    LevelDialog* levelDialog() {
        // Gives null when no dialog is open, and also when the child is of another type: the
        // dialog for unlocked songs is added under the same name, so the name alone does not tell
        // them apart.
        return dynamic_cast<LevelDialog*>(
            stage.director()->getRunningScene()->getChildByName(names::kLevelDialog));
    }
    std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const auto& call : host.getCalls("doEventByName"))
            names.push_back(call.args[0].asString());
        return names;
    }

    // Stays null until the maker runs, which tells a test whether a game scene was made at all.
    stagekit::Scene* game = nullptr;
};

TEST_F(GameOverLevelUpTest, ReachingALevelOpensItsDialogAndItsRewardThenItsSongs) {
    // Level 7 begins at 210 experience: 200 stored plus 10 from the score of 1000 lands exactly on
    // it.
    GameData::getInstance()->addLevelXPValue(200); // level 6, 10 short of 7
    GameOverScene* result = showResult(1000);
    ASSERT_EQ(GameData::getInstance()->getLevelNum(), 7);
    LevelDialog* dialog = levelDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getType(), LEVEL_DIALOG_LEVEL_UP);
    EXPECT_EQ(dialog->getLocalZOrder(), names::kDialogZOrder);
    EXPECT_EQ(events(), std::vector<std::string>{"level_07_upgrade"});

    // Taken before the reward is collected, so the check covers just the 60 diamonds that the
    // button adds.
    const int diamonds = GameData::getInstance()->getDiamondNum();
    stage.advance(0.3f); // the pop-in
    tapOn(dialog->getReceiveButton());
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), diamonds + 60);
    EXPECT_EQ(effects(stage).back(), "audio/unlock.mp3");
    stage.advance(0.2f); // the level dialog closes
    // The songs dialog takes over the name of the level dialog once that has closed. The cast
    // proves that the second kind is showing, with one row for the one song this level unlocks.
    auto* unlock = dynamic_cast<UnlockSongsDialog*>(result->getChildByName(names::kLevelDialog));
    ASSERT_NE(unlock, nullptr);
    ASSERT_EQ(unlock->getSongItems().size(), 1u);

    stage.advance(0.7f); // the row slides in
    tapOn(unlock->getSongItems()[0]->getStartButton());
    stage.frame();
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 3);
    EXPECT_NE(game, nullptr);
    // Starting the song replaces the result, dialog included, with the game scene, so home and
    // game are the two scenes left.
    EXPECT_EQ(stage.director()->getRunningScene(), game);
    EXPECT_EQ(stage.director()->getSceneCount(), 2u);
}

TEST_F(GameOverLevelUpTest, ALevelWithoutSongsEndsWithItsReward) {
    // From no experience, 10 points are enough for level 2, which pays 10 diamonds and unlocks no
    // song.
    GameOverScene* result = showResult(1000); // level 2
    EXPECT_EQ(events(), std::vector<std::string>{"level_02_upgrade"});
    stage.advance(0.3f);
    tapOn(levelDialog()->getReceiveButton());
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 10);
    stage.advance(0.2f);
    // The songs dialog would appear under this same name, so finding nothing shows both that the
    // level dialog closed and that no second one followed.
    EXPECT_EQ(result->getChildByName(names::kLevelDialog), nullptr);
    EXPECT_EQ(stage.director()->getRunningScene(), result);
}

} // namespace
