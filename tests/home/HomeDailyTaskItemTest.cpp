#include "tests/support/game/HomeTest.h"

#include "app/Names.h"
#include "data/DailyTaskManager.h"
#include "data/DayStamp.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/HomeDailyTaskItem.h"
#include "language/MultiLanguageManager.h"
#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/SpriteFrame.h"

#include <string>
#include <vector>

namespace {

// The buttons' expected x is derived from this width: 662 - 80 - 12 = 570.
const stagekit::Size kRowSize(662, 168);

// Five tasks, id i asking for i songs and rewarding 5 i diamonds and 10 i experience; the
// track picture is half the track's length, the fill picture 100 wide.
class HomeDailyTaskItemTest : public HomeTest {
protected:
    // Today is pinned because tasks count the songs played on the current day; a run crossing
    // midnight would otherwise lose its progress. The task list, strings and pictures are written
    // before a test creates a row from them.
    void SetUp() override {
        HomeTest::SetUp();
        DayStamp::setTodayOverride(DayStamp::fromDate(2024, 3, 1));
        std::string list = "[";
        for (int id = 1; id <= 5; ++id) {
            const std::string n = std::to_string(id);
            // A comma goes in front of every entry but the first, so the array stays valid JSON.
            // For id 2 the entry asks for 2 songs and rewards 10 diamonds and 20 experience.
            list += std::string(id > 1 ? "," : "") + R"({"id": )" + n + R"(, "icon": "img/task_)" +
                    n + R"(.png", "icon_disable": "img/task_)" + n +
                    R"(_off.png", "songs_play": )" + n + R"(, "diamond": )" +
                    std::to_string(5 * id) + R"(, "xp": )" + std::to_string(10 * id) +
                    R"(, "nameEN": "Play )" + n + R"(", "nameDE": "Spiele )" + n + R"("})";
            writePicture("img/task_" + n + ".png", 40, 40);
            writePicture("img/task_" + n + "_off.png", 40, 40);
        }
        writeData("data/task_list.data", list + "]");
        stage.writeFile("strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<string>
    <item key="btn_play" value="Play"/>
    <item key="btn_get" value="Get"/>
    <item key="home_no_task" value="All done %d"/>
</string>)");
        CStrinCfg::setStringFile("strings.xml");
        // The expected lengths depend on these widths: the 230 wide track drawn at scale 2 is 460
        // long, and a fill picture of 100 turns a scale of 2.3 into a length of 230.
        addFrame("home/task_progress_bg.png", 230, 20);
        addFrame("home/task_progress.png", 100, 20);
        addFrame("home/gift_icon.png", 80, 80);
        addFrame("home/xp.png", 30, 30);
        addFrame("home/diamond_light.png", 30, 30);

        stagekit::NotificationCenter* centre = stagekit::NotificationCenter::getInstance();
        // One observer per name, both writing to the same log. The captured name is a pointer to a
        // string literal, so it stays valid after the loop ends.
        for (const char* name : {"update_ani", "xp"})
            centre->addObserver(
                this,
                [this, name](stagekit::Ref* object) {
                    // The amount travels as a boxed Integer; another payload, or none, is logged
                    // as "none". The diamond total is read at the moment of the post, which shows
                    // whether the reward was already stored by then.
                    auto* box = dynamic_cast<stagekit::Integer*>(object);
                    log.push_back(std::string(name) + " " +
                                  (box ? std::to_string(box->getValue()) : "none") + " at " +
                                  std::to_string(GameData::getInstance()->getDiamondNum()));
                },
                name);
    }
    // The observers capture this fixture, so they are removed before it is destroyed. The day
    // override is static and would otherwise leak into later tests.
    void TearDown() override {
        stagekit::NotificationCenter::getInstance()->removeAllObservers(this);
        DayStamp::clearTodayOverride();
        HomeTest::TearDown();
    }
    // The row is centred on the 720 x 1280 stage with its callbacks set before it joins the scene.
    // Both callbacks also check that the sender is the row itself, not the tapped button.
    HomeDailyTaskItem* addRow() {
        HomeDailyTaskItem* row = HomeDailyTaskItem::create(kRowSize);
        row->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        row->setPosition(360, 640);
        row->setOnSongSelectCallback([this, row](stagekit::Ref* sender, SongRecordModel* record) {
            EXPECT_EQ(sender, row);
            suggested.push_back(record->getID());
        });
        row->setOnRewardedLevelUpCallback([this, row](stagekit::Ref* sender) {
            EXPECT_EQ(sender, row);
            log.push_back("level up to " + std::to_string(GameData::getInstance()->getLevelNum()));
        });
        scene->addChild(row);
        return row;
    }
    // Plays `count` different songs today as scoring runs; the tasks post "task".
    static void playSongs(std::initializer_list<int> ids) {
        // Each run is started and finished on its own, and the tasks are evaluated once after the
        // last one. Playing {1, 2} therefore finishes tasks 1 and 2 in a single step.
        for (int id : ids) {
            SongRecordManager::getInstance()->startGamePlay(id);
            SongRecordManager::getInstance()->finishGamePlay(10);
        }
        DailyTaskManager::getInstance()->finishTask();
    }
    // Which markers show their enabled picture, as 1 (lit) and 0.
    static std::string litMarkers(const HomeDailyTaskItem* row) {
        // Marker i belongs to task i + 1, so marker 0 counts as lit only with img/task_1.png. The
        // _off picture, or another task's picture, gives 0.
        std::string lit;
        for (std::size_t i = 0; i < row->getMarkers().size(); ++i) {
            const std::string file = row->getMarkers()[i]->getSpriteFrame()->getTextureFilename();
            lit += file == "img/task_" + std::to_string(i + 1) + ".png" ? "1" : "0";
        }
        return lit;
    }
    static float fillLength(const HomeDailyTaskItem* row) {
        return row->getProgressFill()->getScaleX() * 100;
    }
    // The parts shown, by short names.
    static std::string shown(const HomeDailyTaskItem* row) {
        // Parts are added in a fixed order with a space only between them, so a row with
        // everything hidden gives an empty string.
        std::string parts;
        const auto add = [&parts](const stagekit::Node* node, const char* name) {
            if (node->isVisible())
                parts += parts.empty() ? name : std::string(" ") + name;
        };
        add(row->getXPIcon(), "xp");
        add(row->getDiamondIcon(), "diamond");
        add(row->getPlayButton(), "play");
        add(row->getGetButton(), "get");
        return parts;
    }

    // Shared by the notification observers and the level-up callback, so that their relative order
    // can be compared.
    std::vector<std::string> log;
    std::vector<int> suggested;
};

// Five markers leave four steps along the 460 long track, hence 460 / 4 = 115. The fill reaches
// the current task's marker: 0 for task 1, 2 x 115 = 230 for task 3, and 460 once no task is left.
TEST_F(HomeDailyTaskItemTest, TheMarkersAndTheFillFollowTheLadder) {
    HomeDailyTaskItem* row = addRow();
    EXPECT_FLOAT_EQ(row->getStep(), 115);
    ASSERT_EQ(row->getMarkers().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(row->getMarkers()[i]->getPosition(), stagekit::Vec2(145 + 115 * i, 130));
    EXPECT_FLOAT_EQ(row->getTrack()->getScale(), 2);
    EXPECT_EQ(row->getNameLabel()->getPosition(), stagekit::Vec2(135, 86));
    EXPECT_EQ(row->getXPLabel()->getPosition(), stagekit::Vec2(135 + 30 + 8, 40));
    EXPECT_EQ(row->getDiamondLabel()->getPosition(), stagekit::Vec2(290 + 30 + 8, 40));
    EXPECT_EQ(row->getPlayButton()->getPosition(), stagekit::Vec2(662 - 80 - 12, 40));
    EXPECT_EQ(row->getGetButton()->getPosition(), stagekit::Vec2(662 - 80 - 12, 45));
    EXPECT_FALSE(row->getPlayButton()->getIsSwallowTouch());
    EXPECT_FALSE(row->getGetButton()->getIsSwallowTouch());

    // The first task to play.
    EXPECT_EQ(row->getCurrentTask()->getID(), 1);
    EXPECT_FLOAT_EQ(fillLength(row), 0);
    EXPECT_EQ(litMarkers(row), "10000");
    EXPECT_EQ(row->getNameLabel()->getString(), "Play 1");
    EXPECT_EQ(row->getXPLabel()->getString(), "x 10");
    EXPECT_EQ(row->getDiamondLabel()->getString(), "x 5");
    EXPECT_EQ(shown(row), "xp diamond play");
    EXPECT_EQ(row->getPlayLabel()->getString(), "Play");

    // Two tasks done and collected: the third is current.
    playSongs({1, 2});
    // Collecting is what moves the row on. With the rewards still pending, the current task would
    // be the finished task 2.
    DailyTaskManager::getInstance()->receiveTaskReward();
    EXPECT_EQ(row->getCurrentTask()->getID(), 3);
    EXPECT_FLOAT_EQ(fillLength(row), 230);
    EXPECT_EQ(litMarkers(row), "11100");

    // Everything done and collected: the whole track, no rewards and no button.
    playSongs({3, 4, 5});
    DailyTaskManager::getInstance()->receiveTaskReward();
    EXPECT_EQ(row->getCurrentTask(), nullptr);
    EXPECT_FLOAT_EQ(fillLength(row), 460);
    EXPECT_EQ(litMarkers(row), "11111");
    // The text is shown as it stands in the strings file, with its %d unreplaced.
    EXPECT_EQ(row->getNameLabel()->getString(), "All done %d");
    EXPECT_EQ(shown(row), "");
    EXPECT_EQ(row->getDiamondRewarded(), 0);
}

// While rewards are pending, the row stands on the last finished task and shows the sums: 5 + 10 =
// 15 diamonds and 10 + 20 = 30 experience for tasks 1 and 2.
TEST_F(HomeDailyTaskItemTest, OneGetCollectsEveryPendingRewardLevelUpFirst) {
    HomeDailyTaskItem* row = addRow();
    GameData::getInstance()->setDiamondNum(100);
    // With 60 to start from, the first collection ends at 90 and stays below level 5, so the first
    // log must hold no level-up entry.
    GameData::getInstance()->addLevelXPValue(60); // level 4; level 5 at 100
    playSongs({1, 2}); // tasks 1 and 2 finished: the row hears it from the task manager
    EXPECT_EQ(row->getCurrentTask()->getID(), 2);
    EXPECT_EQ(row->getDiamondLabel()->getString(), "x 15");
    EXPECT_EQ(row->getXPLabel()->getString(), "x 30");
    EXPECT_EQ(shown(row), "xp diamond get");
    EXPECT_EQ(row->getGetLabel()->getString(), "Get");

    tapOn(row->getGetButton());
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 115);
    EXPECT_EQ(GameData::getInstance()->getLevelXP(), 90);
    // The diamonds are stored before they are announced.
    EXPECT_EQ(log, (std::vector<std::string>{"update_ani 15 at 115", "xp 30 at 115"}));
    EXPECT_TRUE(DailyTaskManager::getInstance()->getNotReceiveTaskList().empty());
    EXPECT_EQ(row->getCurrentTask()->getID(), 3);
    EXPECT_EQ(shown(row), "xp diamond play");
    // Counts the coin sound among all effects played; two rewards collected by one tap must sound
    // once.
    int coins = 0;
    for (const auto& call : stage.audio().getCalls("playEffect"))
        coins += call.path == "audio/use_coin.mp3";
    EXPECT_EQ(coins, 1);

    // Task 3's 30 experience crosses level 5: the level-up runs before the top bar hears of
    // anything.
    log.clear();
    playSongs({3});
    tapOn(row->getGetButton());
    EXPECT_EQ(log,
              (std::vector<std::string>{"level up to 5", "update_ani 15 at 130", "xp 30 at 130"}));
    // A stray call with nothing finished grants nothing.
    row->onGetCallback(row);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 130);

    // Totals are read back after a restart, so they must have been saved: 100 + 15 + 15 = 130
    // diamonds and 60 + 30 + 30 = 120 experience. An empty pending list means the rewards cannot
    // be collected twice.
    restart();
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 130);
    EXPECT_EQ(GameData::getInstance()->getLevelXP(), 120);
    EXPECT_TRUE(DailyTaskManager::getInstance()->getNotReceiveTaskList().empty());
}

// The click counter rises on every tap, while the song callback runs only if there is a song to
// suggest. After song 1 is played, the second tap brings the counter to 2 and leaves the
// suggestions at one.
TEST_F(HomeDailyTaskItemTest, PlaySuggestsOnlyASongNotPlayedToday) {
    HomeDailyTaskItem* row = addRow();
    tapOn(row->getPlayButton());
    EXPECT_EQ(suggested, std::vector<int>{1}); // the only playable song
    EXPECT_EQ(SongManager::getInstance()->getClickCounter(), 1);

    SongRecordManager::getInstance()->startGamePlay(1);
    SongRecordManager::getInstance()->finishGamePlay(10);
    tapOn(row->getPlayButton());
    EXPECT_EQ(suggested.size(), 1u);
    EXPECT_EQ(SongManager::getInstance()->getClickCounter(), 2);
}

TEST_F(HomeDailyTaskItemTest, ALanguageChangeRenamesTheTaskAndTheButtons) {
    HomeDailyTaskItem* row = addRow();
    stage.writeFile("strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<string>
    <item key="btn_play" value="Spielen"/>
    <item key="btn_get" value="Holen"/>
</string>)");
    // The strings are reloaded and the language is set before the notification goes out, because
    // the row reads both while handling it. Posting first would leave the old texts in place.
    CSingleton<CStrinCfg>::getInstance().loadString();
    MultiLanguageManager::getInstance()->setCurLanguageType(LANGUAGE_GERMAN);
    stagekit::NotificationCenter::getInstance()->postNotification(names::kLanguageNotification);
    EXPECT_EQ(row->getNameLabel()->getString(), "Spiele 1");
    EXPECT_EQ(row->getPlayLabel()->getString(), "Spielen");
    EXPECT_EQ(row->getGetLabel()->getString(), "Holen");
    // The font has to change with the text, since the title font is chosen by language.
    EXPECT_EQ(row->getPlayLabel()->getSystemFontName(),
              MultiLanguageManager::getInstance()->getLanguageTitleFont());
}

} // namespace
