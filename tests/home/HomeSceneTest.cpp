/*
 * Runs the whole home scene on a simulated stage: the tab menu, the topic list, buying and
 * starting songs, imported songs, level-up dialogs and the Back key. The fixture writes the tasks,
 * topics and pictures, then creates and runs the scene; the tests act through taps, keys or direct
 * callbacks and let time pass before they look at the result. Starting a song pushes a counted
 * plain scene in place of the game. Several tests depend on exact row heights, prices and level
 * thresholds, so a change to the fixture's data moves their expected numbers.
 */
#include "tests/support/game/HomeSceneTest.h"

#include "app/Names.h"
#include "data/DailyTaskManager.h"
#include "data/DayStamp.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/TopicManager.h"
#include "data/TopicModel.h"
#include "game/GameSceneLauncher.h"
#include "guilib/Classes/gui/MySprite.h"
#include "guilib/Classes/gui/lumUITableView.h"
#include "home/AddSongItem.h"
#include "home/GuitGameDialog.h"
#include "home/HomeDailyTaskItem.h"
#include "home/HomeLayer.h"
#include "home/HomeScene.h"
#include "home/LevelDialog.h"
#include "home/MySongDialog.h"
#include "home/MySongs.h"
#include "home/PurchaseDialog.h"
#include "home/RateDialog.h"
#include "home/SettingLayer.h"
#include "home/SongLayer.h"
#include "home/SongListItem.h"
#include "home/TopLevelLayer.h"
#include "home/TopicListItem.h"
#include "home/UnlockSongsDialog.h"
#include "language/CStrinCfg.h"
#include "song/ImportedSongStore.h"
#include "song/SongManager.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/SpriteFrameCache.h"
#include "stagekit/ui/ScrollView.h"
#include "stagekit/ui/TableView.h"
#include "tests/support/game/MidiBytes.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The stage's size in points. Tab buttons are placed around kW / 2, and a hidden tab is parked one
// full kH below the screen.
constexpr float kW = 720.0f;
constexpr float kH = 1280.0f;

class HomeSceneRunTest : public HomeSceneTest {
protected:
    // The scene is created last because it needs the data files, pictures and game scene maker
    // prepared above it.
    void SetUp() override {
        HomeSceneTest::SetUp();
        // Two topics: the first with songs 1 to 5, the second with the level songs.
        // Two tasks of one and two songs; the first is worth 3 diamonds and 40 experience.
        DayStamp::setTodayOverride(DayStamp::fromDate(2024, 3, 1));
        writeData("data/task_list.data", R"([
            {"id": 1, "icon": "img/task.png", "icon_disable": "img/task.png", "songs_play": 1,
             "diamond": 3, "xp": 40, "nameEN": "Play one"},
            {"id": 2, "icon": "img/task.png", "icon_disable": "img/task.png", "songs_play": 2,
             "diamond": 5, "xp": 10, "nameEN": "Play two"}
        ])");
        writePicture("img/task.png", 40, 40);
        addFrame("home/task_progress_bg.png", 230, 20);
        addFrame("home/task_progress.png", 100, 20);
        for (const char* name : {"home/gift_icon.png", "home/xp.png", "home/diamond_light.png"})
            addFrame(name, 30, 30);
        writeData("data/topic_list.data", R"([
            {"id": 1, "icon": "img/topic.png", "songs": [1, 2, 3, 4, 5],
             "name": {"nameEN": "Classics"}},
            {"id": 2, "icon": "img/topic.png", "songs": [6, 7], "name": {"nameEN": "Later"}}
        ])");
        // The level dialogs.
        writePicture("img/bg_level.png", 600, 800);
        addFrame("level/recieve_btn.png", 240, 80);
        writePicture("img/home/top_unlock_songs.png", 360, 100);
        // The quit dialog.
        writePicture("img/bg_rate.png", 600, 400);
        addFrame("quit/btn_bg.png", 200, 70);
        // A pushed game scene is a plain scene here; the test counts them.
        setGameSceneMaker([this] {
            // Counting here lets a test tell "bought" from "started" without loading a real game
            // scene.
            ++gameScenes;
            return stagekit::Scene::create();
        });
        home = HomeScene::create();
        stage.run(home);
    }
    // The maker captures this fixture, so it is reset before the fixture goes away; the day
    // override is cleared for the same reason of not reaching later tests.
    void TearDown() override {
        setGameSceneMaker(nullptr);
        DayStamp::clearTodayOverride();
        HomeSceneTest::TearDown();
    }

    HomeLayer* homeTab() const { return home->getHomeLayer(); }
    TopicListItem* topic(int i) const { return homeTab()->getTopicItems()[i]; }
    // Taps the topic's expand button, which toggles: a second call on the same topic folds it
    // again. The 0.3 seconds let the movement finish, so that positions read afterwards are final.
    void unfold(int i) {
        tapOn(topic(i)->getExpandButton());
        stage.advance(0.3f);
    }
    // Not necessarily home: after a song starts, the pushed scene is the running one.
    stagekit::Scene* running() const { return stage.director()->getRunningScene(); }
    // Gives the world height of the node's lower edge, so a test adds the row's height to get its
    // top edge, as with 168 for the task row and 224 for a topic.
    float worldY(const stagekit::Node* node) const {
        return node->convertToWorldSpace(stagekit::Vec2::kZero).y;
    }

    // A test that builds a second scene must store it here, since the helpers above all go through
    // this pointer.
    HomeScene* home = nullptr;
    int gameScenes = 0;
};

// The shown tab's button is raised to y 10, enlarged and drawn in front, while the others rest at
// y 0; the home tab's button starts out raised.
TEST_F(HomeSceneRunTest, TheMenuSwitchesTabsAndRefusesTheShownOne) {
    ASSERT_NE(home->getTabButton(HomeScene::kSongTab), nullptr);
    EXPECT_EQ(home->getTabButton(0)->getPosition(), stagekit::Vec2(kW / 2 - 220, 10));
    EXPECT_EQ(home->getTabButton(2)->getPosition(), stagekit::Vec2(kW / 2 + 220, 0));
    EXPECT_EQ(home->getTopLevelLayer()->getPositionY(), kH - 90);

    struct Case {
        int tab;
        bool switches;
    };
    // The order matters, as each case starts from the tab the one before left. The second case
    // taps the song tab while it is already shown, which is the refused one.
    const Case cases[] = {{HomeScene::kSongTab, true},
                          {HomeScene::kSongTab, false},
                          {HomeScene::kSettingTab, true},
                          {HomeScene::kHomeTab, true}};
    // The tab whose button must drop back after the next switch. It is updated only when a switch
    // happened, so a refused tap leaves it alone.
    int previous = HomeScene::kHomeTab;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        MySprite* button = home->getTabButton(c.tab);
        const int clicks = SongManager::getInstance()->getClickCounter();
        const float scaleBefore = button->getScaleX();
        tapOn(button);
        stage.advance(0.2f);
        EXPECT_EQ(home->getCurrentTab(), c.tab);
        // A refused tap must not count as a click, which would also mean that the button reacted
        // to it.
        EXPECT_EQ(SongManager::getInstance()->getClickCounter(), clicks + (c.switches ? 1 : 0));
        if (!c.switches) {
            // Refused at touch-down: no press effect either.
            EXPECT_FLOAT_EQ(button->getScaleX(), scaleBefore);
            continue;
        }
        for (int tab = 0; tab < HomeScene::kTabCount; ++tab) {
            const bool shown = tab == c.tab;
            // Hidden tabs are both invisible and moved away by kH; both are checked, and exactly
            // one tab may be at y 0.
            EXPECT_EQ(home->getTabLayer(tab)->isVisible(), shown);
            EXPECT_FLOAT_EQ(home->getTabLayer(tab)->getPositionY(), shown ? 0.0f : -kH);
        }
        EXPECT_FLOAT_EQ(button->getPositionY(), 10.0f);
        EXPECT_FLOAT_EQ(button->getScaleX(), 0.9f);
        EXPECT_EQ(button->getLocalZOrder(), 2);
        MySprite* old = home->getTabButton(previous);
        EXPECT_FLOAT_EQ(old->getPositionY(), 0.0f);
        EXPECT_FLOAT_EQ(old->getScaleX(), 0.85f);
        EXPECT_EQ(old->getLocalZOrder(), 0);
        previous = c.tab;
    }
}

// The touch area has to follow the new picture too. The replacement frames are 150 x 90 and give
// 300 x 108, twice the width and 1.2 times the height.
TEST_F(HomeSceneRunTest, TheTabPicturesFollowTheLanguage) {
    MySprite* songs = home->getTabButton(HomeScene::kSongTab);
    EXPECT_FLOAT_EQ(songs->getTouchAreaSize().width, 240.0f);
    EXPECT_FLOAT_EQ(songs->getTouchAreaSize().height, 120.0f);
    // Another language's sheet replaces the frames under the same names.
    for (const char* name :
         {"menu/btn_home.png", "menu/btn_song.png", "menu/btn_setting.png", "setting/5.png"})
        addFrame(name, 150, 90);
    // Replacing cached frames does not change sprites that already show the old ones; the
    // notification makes the scene look them up by name again.
    stagekit::NotificationCenter::getInstance()->postNotification(names::kLanguageNotification);
    stagekit::SpriteFrameCache* frames = stagekit::SpriteFrameCache::getInstance();
    for (int tab = 0; tab < HomeScene::kTabCount; ++tab)
        EXPECT_TRUE(home->getTabButton(tab)->isFrameDisplayed(
            frames->getSpriteFrameByName(tab == 0   ? "menu/btn_home.png"
                                         : tab == 1 ? "menu/btn_song.png"
                                                    : "menu/btn_setting.png")))
            << tab;
    EXPECT_FLOAT_EQ(songs->getTouchAreaSize().width, 300.0f);
    EXPECT_FLOAT_EQ(songs->getTouchAreaSize().height, 108.0f);
    EXPECT_TRUE(home->getSettingLayer()->getRewardPicture()->isFrameDisplayed(
        frames->getSpriteFrameByName("setting/5.png")));
    // Still a button.
    tapOn(songs);
    EXPECT_EQ(home->getCurrentTab(), HomeScene::kSongTab);
}

// Rows are stacked with a gap of 18, so the task row takes 168 + 18 = 186 and a topic 224 + 18 =
// 242.
TEST_F(HomeSceneRunTest, TheHomeTabListsTheTaskRowThenTheTopicsFromTheTop) {
    HomeLayer* tab = homeTab();
    // The package's two topics, then "My songs" and the row that adds a song.
    ASSERT_EQ(tab->getItems().size(), 5u);
    EXPECT_EQ(tab->getItems()[0], static_cast<stagekit::Node*>(tab->getDailyTaskItem()));
    EXPECT_EQ(tab->getItems()[3], static_cast<stagekit::Node*>(tab->getMySongsItem()));
    EXPECT_EQ(tab->getItems()[4], static_cast<stagekit::Node*>(tab->getAddSongItem()));
    // 186 for the task row, 242 per topic, 186 for the add row and 186 of room below.
    EXPECT_FLOAT_EQ(tab->getContentHeight(), 186 + 3 * 242 + 186 + 186);
    // The content is at least as high as the area below the 90 high top bar. Here 186 + 726 + 186
    // + 186 = 1284 is more than 1280 - 90 = 1190, so the rows decide.
    EXPECT_FLOAT_EQ(tab->getScrollView()->getContentSize().height,
                    std::max(tab->getContentHeight(), kH - 90));
    // The task row's top sits 18 below the top bar, each topic 18 below the row above it.
    EXPECT_FLOAT_EQ(worldY(tab->getItems()[0]) + 168, kH - 90 - 18);
    EXPECT_FLOAT_EQ(worldY(topic(0)) + 224, worldY(tab->getItems()[0]) - 18);
    EXPECT_FLOAT_EQ(worldY(topic(1)) + 224, worldY(topic(0)) - 18);
    EXPECT_EQ(topic(1)->getTag(), 2);

    // A short list stays where it is when touched.
    const float taskRowY = worldY(tab->getItems()[0]);
    stage.tap(stagekit::Vec2(kW / 2, 300));
    stage.advance(0.5f);
    EXPECT_FLOAT_EQ(worldY(tab->getItems()[0]), taskRowY);
}

// The managers keep what they loaded, so they are destroyed after the file is damaged and before
// the new scene is made. Otherwise the scene would still find the good song list.
TEST_F(HomeSceneRunTest, WithoutASongListTheHomeTabSaysSoUnderTheTaskRow) {
    EXPECT_EQ(homeTab()->getUnreadableLabel(), nullptr);
    stage.writeFile("data/song_list.data", "damaged");
    TopicManager::destroyInstance();
    SongRecordManager::destroyInstance();
    SongManager::destroyInstance();
    home = HomeScene::create();
    stage.run(home);
    stage.frame();
    HomeLayer* tab = homeTab();
    stagekit::Label* label = tab->getUnreadableLabel();
    ASSERT_NE(label, nullptr);
    ASSERT_GE(tab->getItems().size(), 2u);
    // The message takes the place right after the task row, which has to survive the missing
    // songs.
    EXPECT_EQ(tab->getItems()[1], static_cast<stagekit::Node*>(label));
    EXPECT_EQ(label->getString(), getLocalString("song_list_unreadable"));
    EXPECT_LT(worldY(label), worldY(tab->getItems()[0]));
}

// Covers which songs the link accepts and where it leads. A refused song must leave the home tab
// showing.
TEST_F(HomeSceneRunTest, ALinkToALockedSongOpensTheSongListAtItsRow) {
    // Starts from another ranking, so that the later check for the level ranking proves that the
    // link changed it.
    GameData::getInstance()->setLevelRankType(SONG_RANK_FAVOURITE);
    // Songs that can be played now, and songs no row shows, are not the list's to show.
    for (int id : {1, 0, 99}) {
        EXPECT_FALSE(home->showLockedSong(id)) << id;
        EXPECT_EQ(home->getCurrentTab(), HomeScene::kHomeTab);
    }
    // The second pass starts with the song tab already open, so the link must also work without a
    // tab switch.
    for (int id : {2, 7}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(home->showLockedSong(id));
        stage.frame();
        EXPECT_EQ(home->getCurrentTab(), HomeScene::kSongTab);
        SongLayer* list = home->getSongLayer();
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->getRankType(), SONG_RANK_LEVEL);
        bool shown = false;
        // The table holds cells only for the rows in or near view. Finding the song among them
        // means the list was scrolled to it; a row outside the view would have no cell here.
        for (stagekit::TableViewCell* cell : list->getTable()->getTableView()->getUsedCells())
            if (auto* item = dynamic_cast<SongListItem*>(cell->getChildByName("content")))
                shown = shown || (item->getRecord() && item->getRecord()->getID() == id);
        EXPECT_TRUE(shown);
        EXPECT_EQ(gameScenes, 0);
    }
}

// A MIDI file imported while the home tab shows: the player is told, "My songs" holds the new
// song at once, free, and it plays from there; a file that is no song says why.
TEST_F(HomeSceneRunTest, AnImportedSongJoinsMySongsAndPlaysFromThere) {
    using namespace midibytes;
    // The "My songs" row exists even with no imported song, with an empty topic behind it.
    EXPECT_TRUE(homeTab()->getMySongsItem()->getTopic()->getSongs().empty());
    // A failed import returns 0 and still alerts the player. The first text is no MIDI data at
    // all; the second file is well formed but is refused as drums only.
    EXPECT_EQ(MySongs::importFile("not a song", "notes.txt"), 0);
    EXPECT_EQ(MySongs::importFile(header(0, 1, 96) + track(tune(9, {36, 38}, 96)), "beat.mid"), 0);
    const int32_t id = MySongs::importFile(
        header(0, 1, 96) + track(tune(0, {72, 74, 76, 77, 79, 77, 76, 74}, 96)), "/music/Tune.mid");
    ASSERT_EQ(id, ImportedSongStore::kFirstID);
    const auto alerts = host.getCalls("alert");
    // One alert per import, in the order of the calls: two refusals and one success.
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].args[0].asString(), "import_not_midi");
    EXPECT_EQ(alerts[1].args[0].asString(), "import_drums_only");
    EXPECT_EQ(alerts[2].args[0].asString(), "import_done");

    stage.advance(0.1f); // the list is made again on the next frame
    // The row is fetched after the list was rebuilt; a pointer taken before the import could
    // belong to the old list.
    TopicListItem* mine = homeTab()->getMySongsItem();
    ASSERT_EQ(mine->getTopic()->getSongs().size(), 1u);
    // The title comes from the file name, without its folder and extension: "/music/Tune.mid"
    // becomes "Tune".
    EXPECT_EQ(mine->getTopic()->getSongs().at(0)->getTitle(), "Tune");
    // Index 2 is "My songs", which follows the two package topics.
    unfold(2);
    ASSERT_EQ(mine->getSongItems().size(), 1u);
    SongListItem* row = mine->getSongItems()[0];
    ASSERT_TRUE(row->getPlayLabel()->isVisible()); // free
    tapOn(row->getStartButton());
    EXPECT_EQ(gameScenes, 1);
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), id);
    // Starting the song must also have loaded its notes, not just selected its id.
    EXPECT_TRUE(SongManager::getInstance()->getSong()->getIsSongLoaded());
}

// An imported song's row opens its dialog: another difficulty converts it again, and removing
// it takes a second tap.
TEST_F(HomeSceneRunTest, AnImportedSongChangesDifficultyAndIsRemovedOnASecondTap) {
    using namespace midibytes;
    const int32_t id = MySongs::importFile(
        header(0, 1, 96) + track(tune(0, {72, 74, 76, 77, 79, 77, 76, 74}, 96)), "Tune.mid");
    ASSERT_NE(id, 0);
    stage.advance(0.1f);
    // Package songs have no edit button.
    unfold(0);
    EXPECT_EQ(topic(0)->getSongItems().at(0)->getChildByName(MySongs::kEditButtonName), nullptr);
    // Folds the first topic again. Its five rows, 5 x 186 = 930 high, would push "My songs" below
    // the bottom of the screen, where it could not be tapped.
    unfold(0);
    unfold(2);
    SongListItem* row = homeTab()->getMySongsItem()->getSongItems().at(0);
    auto* edit = dynamic_cast<MySprite*>(row->getChildByName(MySongs::kEditButtonName));
    ASSERT_NE(edit, nullptr);
    tapOn(edit);
    // The dialog is looked up by name on the running scene, and the cast confirms its type.
    auto* dialog = dynamic_cast<MySongDialog*>(running()->getChildByName(MySongs::kDialogName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getSongId(), id);

    tapOn(dialog->getDifficultyButton());
    // The stored entry is read again, so the new difficulty must have been saved and not only
    // shown in the dialog.
    EXPECT_EQ(ImportedSongStore::load().at(0).difficulty, MidiSongConverter::Difficulty::Hard);
    EXPECT_NE(dialog->getStateLabel()->getString().find("my_song_hard"), std::string::npos)
        << dialog->getStateLabel()->getString();
    // The converted song keeps its id; rows and records that refer to it stay valid.
    ASSERT_NE(SongManager::getInstance()->getSongByID(id), nullptr);

    // The first tap only changes the button's text to a question. Only the second removes the
    // song, and then from the store, the song manager and the records together.
    tapOn(dialog->getRemoveButton());
    EXPECT_EQ(ImportedSongStore::load().size(), 1u); // asked again first
    EXPECT_EQ(dialog->getRemoveLabel()->getString(), "my_song_remove_sure");
    tapOn(dialog->getRemoveButton());
    EXPECT_TRUE(ImportedSongStore::load().empty());
    EXPECT_EQ(SongManager::getInstance()->getSongByID(id), nullptr);
    EXPECT_EQ(SongRecordManager::getInstance()->getRecord(id), nullptr);
    // Gives the dialog time to close and the list time to be rebuilt without the song.
    stage.advance(0.5f);
    EXPECT_EQ(running()->getChildByName(MySongs::kDialogName), nullptr);
    EXPECT_TRUE(homeTab()->getMySongsItem()->getTopic()->getSongs().empty());
}

// Unfolding keeps the tapped row and everything above it in place and pushes the rest down.
// Folding has to restore every position exactly, or the list would drift a little with each tap.
TEST_F(HomeSceneRunTest, ATopicUnfoldsAndFoldsWithoutMovingWhatIsAboveIt) {
    HomeLayer* tab = homeTab();
    // Indexed like the items, with the task row at 0, so topic i is at before[i + 1].
    std::vector<float> before;
    for (stagekit::Node* item : tab->getItems())
        before.push_back(worldY(item));
    const float contentBefore = tab->getContentHeight();
    const float songs = topic(0)->getExpandedSongListHeight(); // 5 x 186

    unfold(0);
    EXPECT_TRUE(topic(0)->getIsExpanded());
    // World y grows upwards, so making room below is a negative shift: -930 for five songs. The
    // content grows by the same amount, from 1284 to 2214.
    EXPECT_FLOAT_EQ(tab->getLastShift(), -songs);
    EXPECT_FLOAT_EQ(tab->getContentHeight(), contentBefore + songs);
    EXPECT_FLOAT_EQ(tab->getScrollView()->getContentSize().height, contentBefore + songs);
    EXPECT_FLOAT_EQ(worldY(tab->getItems()[0]), before[0]);
    EXPECT_FLOAT_EQ(worldY(topic(0)), before[1]);
    // The topic below makes room for the five songs.
    EXPECT_FLOAT_EQ(worldY(topic(1)), before[2] - songs);

    unfold(0);
    EXPECT_FALSE(topic(0)->getIsExpanded());
    EXPECT_FLOAT_EQ(tab->getContentHeight(), contentBefore);
    EXPECT_FLOAT_EQ(tab->getScrollView()->getContentSize().height,
                    std::max(contentBefore, kH - 90));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_FLOAT_EQ(worldY(tab->getItems()[i]), before[i]) << i;

    // The last package topic moves only what is below it, and the list grows to hold its songs.
    unfold(1);
    EXPECT_FLOAT_EQ(worldY(topic(1)), before[2]);
    EXPECT_FLOAT_EQ(tab->getContentHeight(), contentBefore + topic(1)->getExpandedSongListHeight());
}

// Buying and starting take separate taps. With 30 diamonds, song 2 at a price of 20 leaves 10.
TEST_F(HomeSceneRunTest, ASongBoughtFromATopicShowsTheSpendingOnTheTopBar) {
    GameData::getInstance()->setDiamondNum(30);
    unfold(0);
    SongListItem* bought = topic(0)->getSongItems()[1]; // 20 diamonds
    ASSERT_TRUE(bought->getStartButton()->isVisible());
    EXPECT_TRUE(bought->getPriceLabel()->isVisible());

    tapOn(bought->getStartButton());
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 10);
    EXPECT_TRUE(SongRecordManager::getInstance()->getRecord(2)->getIsUnlcoked());
    // The post carries the change, not the new total, so spending is negative.
    EXPECT_EQ(diamondPosts, std::vector<int>{-20});
    EXPECT_EQ(effects("audio/use_coin.mp3"), 1);
    // The amount is shown with a leading "/" for diamonds spent; the level reward further down
    // appears with a leading "." instead.
    EXPECT_TRUE(contains(digitTexts(home->getTopLevelLayer()), "/20"));
    EXPECT_EQ(home->getTopLevelLayer()->getDiamondLabel()->getString(), "10");
    // Redrawn as playable; not started.
    EXPECT_TRUE(bought->getPlayLabel()->isVisible());
    EXPECT_FALSE(bought->getPriceLabel()->isVisible());
    EXPECT_EQ(gameScenes, 0);

    // Now it starts.
    tapOn(bought->getStartButton());
    EXPECT_EQ(gameScenes, 1);
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 2);
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 10);
}

// In each case the dialog opens, nothing is charged, nothing is unlocked and no game starts.
TEST_F(HomeSceneRunTest, ASongThatCannotBeBoughtOnTheSpotOpensTheDiamondDialog) {
    struct Case {
        int id;
        int diamonds;
    };
    // A diamond song short of diamonds, a video song, and a level song reaching the callback.
    const Case cases[] = {{2, 19}, {5, 100}, {3, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GameData::getInstance()->setDiamondNum(c.diamonds);
        SongRecordModel* record = SongRecordManager::getInstance()->getRecord(c.id);
        // Called directly because a level song's row offers no start button to tap. The sender is
        // null, so this path must not rely on one.
        homeTab()->onSongItemSelect(nullptr, record);
        stagekit::Node* dialog = home->getChildByName(names::kPurchaseDialog);
        ASSERT_NE(dynamic_cast<PurchaseDialog*>(dialog), nullptr);
        EXPECT_EQ(dialog->getLocalZOrder(), names::kDialogZOrder);
        EXPECT_EQ(GameData::getInstance()->getDiamondNum(), c.diamonds);
        EXPECT_FALSE(record->getIsUnlcoked());
        // The dialog is removed so that the next case cannot pass by finding this one under the
        // same name.
        dialog->removeFromParent();
    }
    EXPECT_EQ(gameScenes, 0);
    EXPECT_TRUE(diamondPosts.empty());

    // Level songs show no start button on a topic row.
    GameData::getInstance()->setDiamondNum(100);
    unfold(0);
    EXPECT_FALSE(topic(0)->getSongItems()[2]->getStartButton()->isVisible());
}

// Two rewards follow each other: the task's 3 diamonds when it is collected, then the level's 40
// when the dialog's button is tapped.
TEST_F(HomeSceneRunTest, ATaskRewardThatRaisesTheLevelOpensTheLevelUpDialog) {
    // Level 4 from 60 experience; the first task's 40 more reach level 5 (100).
    GameData* data = GameData::getInstance();
    // Writing the stored value and loading it again sets the experience directly, without a
    // level-up on the way.
    data->saveDataByKeyValue("level_xp", 60);
    data->initData();
    data->setDiamondNum(0);
    SongRecordManager::getInstance()->startGamePlay(1);
    SongRecordManager::getInstance()->finishGamePlay(100);
    DailyTaskManager::getInstance()->finishTask();
    stage.frame(); // the get button is drawn, so it is in front of the list for touches
    HomeDailyTaskItem* row = homeTab()->getDailyTaskItem();
    ASSERT_TRUE(row->getGetButton()->isVisible());

    tapOn(row->getGetButton());
    EXPECT_EQ(data->getLevelNum(), 5);
    auto* dialog = dynamic_cast<LevelDialog*>(home->getChildByName(names::kLevelDialog));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getType(), LEVEL_DIALOG_LEVEL_UP);
    EXPECT_EQ(dialog->getLocalZOrder(), names::kDialogZOrder);
    EXPECT_EQ(effects("audio/leveup.mp3"), 1);
    EXPECT_EQ(events("level_05_upgrade"), 1);
    EXPECT_EQ(diamondPosts, std::vector<int>{3}); // the task's own diamonds
    stage.advance(2.0f);                          // popped in, the task's amounts gone

    tapOn(dialog->getReceiveButton());
    // The level reward is 10 x level - 10, so level 5 adds 40 to the task's 3.
    EXPECT_EQ(data->getDiamondNum(), 3 + 40);
    EXPECT_EQ(diamondPosts, (std::vector<int>{3, 40}));
    EXPECT_EQ(effects("audio/unlock.mp3"), 1);
    TopLevelLayer* bar = home->getTopLevelLayer();
    EXPECT_TRUE(contains(digitTexts(bar), ".40"));
    EXPECT_EQ(bar->getDiamondLabel()->getString(), "43");
    // The counter pops to full size and back.
    float largest = 0.0f;
    // The pop is over within a few frames, so the scale is sampled on every frame and its peak
    // kept. Looking only afterwards would show the resting scale of 0.9.
    for (int i = 0; i < 20; ++i) {
        stage.frame();
        largest = std::max(largest, bar->getDiamondLabel()->getScale());
    }
    EXPECT_NEAR(largest, 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(bar->getDiamondLabel()->getScale(), 0.9f);
    // Level 5 unlocks no song: no second dialog.
    stage.advance(0.2f);
    EXPECT_EQ(home->getChildByName(names::kLevelDialog), nullptr);
}

// Follows the chain from level-up to reward to unlocked songs to game. Level 7 unlocks one song
// and level 8 three, and the first row must start the expected one.
TEST_F(HomeSceneRunTest, TheSongsALevelUnlocksStartFromTheirDialog) {
    struct Case {
        int xp; // total experience: level 7 starts at 210, level 8 at 280
        int level;
        std::size_t songs;
        int firstSong;
    };
    const Case cases[] = {{210, 7, 1, 3}, {280, 8, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        GameData* data = GameData::getInstance();
        data->setDiamondNum(0);
        data->saveDataByKeyValue("level_xp", c.xp);
        data->initData();
        ASSERT_EQ(data->getLevelNum(), c.level);

        // Raised directly instead of through a task; the dialog takes the level from the game data
        // prepared above.
        homeTab()->onLevelUp(homeTab()->getDailyTaskItem());
        auto* dialog = dynamic_cast<LevelDialog*>(home->getChildByName(names::kLevelDialog));
        ASSERT_NE(dialog, nullptr);
        stage.advance(0.3f);
        tapOn(dialog->getReceiveButton());
        stage.advance(0.1f);
        // Level 7 pays 10 x 7 - 10 = 60 and level 8 pays 70. The balance was set to 0 for each
        // case, so the total is the reward alone.
        EXPECT_EQ(data->getDiamondNum(), 10 * c.level - 10);
        // The song dialog uses the same child name as the level dialog it replaces, so only the
        // cast tells them apart.
        auto* unlock = dynamic_cast<UnlockSongsDialog*>(home->getChildByName(names::kLevelDialog));
        ASSERT_NE(unlock, nullptr);
        ASSERT_EQ(unlock->getSongItems().size(), c.songs);
        stage.advance(1.0f); // the rows slide in
        tapOn(unlock->getSongItems()[0]->getStartButton());
        stage.advance(0.2f);
        EXPECT_EQ(gameScenes, 1);
        EXPECT_EQ(SongManager::getInstance()->getCurSongID(), c.firstSong);
        // Returns from the pushed game scene to home and resets the count, so that the next case
        // starts from the same state.
        stage.director()->popScene();
        stage.frame();
        gameScenes = 0;
    }
}

// Each press handles one dialog: the rate dialog first, then the diamond dialog. Only when neither
// is open does Back ask to quit, and a further press withdraws the question.
TEST_F(HomeSceneRunTest, BackClosesTheRateDiamondOrQuitDialogElseAsksToQuit) {
    auto back = [this] {
        stage.key(stagekit::KeyCode::KEY_BACK);
        stage.frame();
    };
    // All three are open at once, so the order in which Back picks them is tested and not just
    // that it closes them.
    home->addChild(RateDialog::create(), names::kDialogZOrder, names::kRateDialog);
    home->addChild(PurchaseDialog::create(), names::kDialogZOrder, names::kPurchaseDialog);
    home->addChild(LevelDialog::create(LEVEL_DIALOG_INFO), names::kDialogZOrder,
                   names::kLevelDialog);
    back();
    EXPECT_EQ(home->getChildByName(names::kRateDialog), nullptr);
    EXPECT_NE(home->getChildByName(names::kPurchaseDialog), nullptr);
    back();
    EXPECT_EQ(home->getChildByName(names::kPurchaseDialog), nullptr);
    EXPECT_EQ(home->getChildByName(names::kQuitDialog), nullptr);

    // The level dialog is not closed by Back; the quit dialog opens over it.
    back();
    auto* quit = dynamic_cast<GuitGameDialog*>(home->getChildByName(names::kQuitDialog));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->getLocalZOrder(), names::kDialogZOrder);
    EXPECT_NE(home->getChildByName(names::kLevelDialog), nullptr);
    // Back on the open quit dialog means "no": it closes and the application goes on.
    back();
    EXPECT_EQ(home->getChildByName(names::kQuitDialog), nullptr);
    EXPECT_FALSE(stage.director()->isEnded());

    back();
    quit = dynamic_cast<GuitGameDialog*>(home->getChildByName(names::kQuitDialog));
    ASSERT_NE(quit, nullptr);
    stage.advance(0.3f);
    // Only confirming ends the application. The frame after it lets the director carry out the end
    // before it is checked.
    quit->onConfirmCallback(quit->getYesBtn());
    stage.frame();
    EXPECT_TRUE(stage.director()->isEnded());
}

// The rows are redrawn when the scene is entered again, not when a record changes. This matters
// for songs unlocked while another scene is on top.
TEST_F(HomeSceneRunTest, ComingBackFromAPushedSceneRefreshesTheSongRows) {
    unfold(0);
    SongListItem* row = topic(0)->getSongItems()[1];
    EXPECT_FALSE(row->getPlayLabel()->isVisible());
    stage.director()->pushScene(stagekit::Scene::create());
    stage.frame();
    // Unlocks the song behind the row's back. The row still shows its old state right after this,
    // so the later change can only come from returning to the scene.
    SongRecordManager::getInstance()->saveUnlock(2, true);
    EXPECT_FALSE(row->getPlayLabel()->isVisible());
    stage.director()->popScene();
    stage.frame();
    // The same scene object comes back instead of a new one, which is why the row pointer taken
    // before the push can still be used.
    EXPECT_EQ(running(), home);
    EXPECT_TRUE(row->getPlayLabel()->isVisible());
    // The current tab survives the trip.
    EXPECT_EQ(home->getCurrentTab(), HomeScene::kHomeTab);
}

} // namespace
