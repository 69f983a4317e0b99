#include "tests/support/game/HomeTest.h"

#include "app/CAdsDelegate.h"
#include "app/DataCodec.h"
#include "app/Names.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "game/GameSceneLauncher.h"
#include "guilib/Classes/gui/MySprite.h"
#include "guilib/Classes/gui/lumUITableView.h"
#include "home/PurchaseDialog.h"
#include "home/SongLayer.h"
#include "home/SongListItem.h"
#include "home/TabRankControl.h"
#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"

#include <string>
#include <vector>

namespace {

// On the 720 x 1280 window the 600 x 70 switch hangs from y 1175, so the list runs from
// y 1097 down to 0 in cells of 182 (rows of 662.4 x 167).
constexpr float kListTop = 1280 - 105 - 70 - 8;

class SongLayerTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        addFrame("rank/bg.png", 600, 70);
        for (const char* name : {"rank/left.png", "rank/center.png", "rank/right.png"})
            addFrame(name, 200, 70);
        addFrame("rank/split.png", 2, 50);
        stage.writeFile("strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<string>
    <item key="btn_play" value="Play"/>
    <item key="tips_no_ads" value="No video %d"/>
    <item key="tips_no_song_marked" value="Like a song %s"/>
    <item key="song_category_level" value="All"/>
    <item key="song_category_paid" value="Hot"/>
    <item key="song_category_favourite" value="Liked"/>
    <item key="song_list_unreadable" value="The song list could not be read"/>
</string>)");
        CStrinCfg::setStringFile("strings.xml");
        watchDiamondPosts([this](int amount) {
            posted.push_back(amount);
            diamondsAtPost.push_back(GameData::getInstance()->getDiamondNum());
        });
        setGameSceneMaker([this] {
            ++gameScenes;
            return stagekit::Scene::create();
        });
    }
    void TearDown() override {
        setGameSceneMaker(nullptr);
        CAdsDelegate* ads = CAdsDelegate::getInstance();
        ads->setViewedCallback(nullptr);
        ads->setCanceledCallback(nullptr);
        ads->setIsCurrentSceneActive(false);
        HomeTest::TearDown();
    }

    // A catalogue of `count` songs, id i + 1: in turn free, 30 diamonds, level 50 and video;
    // every third one (from the first) hot.
    void useSongs(int count) {
        std::string list = R"({"song_list": [)";
        const int lockTypes[] = {0, 1, 2, 3};
        const int values[] = {0, 30, 50, 0};
        for (int i = 0; i < count; ++i) {
            list += i ? "," : "";
            list += R"({"index": )" + std::to_string(i) + R"(, "id": )" + std::to_string(i + 1) +
                    R"(, "name": "s.json", "lock_type": )" + std::to_string(lockTypes[i % 4]) +
                    R"(, "unlock_val": )" + std::to_string(values[i % 4]) +
                    R"(, "tiles": 90, "hot": )" + (i % 3 == 0 ? "true" : "false") +
                    R"(, "nameEN": "Song )" + std::to_string(i + 1) + R"("})";
        }
        writeData("data/song_list.data", list + "]}");
        SongRecordManager::destroyInstance();
        SongManager::destroyInstance();
        SongManager::getInstance()->setIsNotesPreloaded(true);
    }
    SongLayer* addLayer() {
        SongLayer* layer = SongLayer::create();
        scene->addChild(layer);
        stage.frame();
        return layer;
    }
    static SongRecordModel* record(int id) {
        return SongRecordManager::getInstance()->getRecord(id);
    }
    // The row the list shows at `index`, or null when that cell is not shown.
    static SongListItem* row(SongLayer* layer, int index) {
        stagekit::TableViewCell* cell = layer->getTable()->getTableView()->cellAtIndex(index);
        return cell ? dynamic_cast<SongListItem*>(cell->getChildByName("content")) : nullptr;
    }
    // The IDs of the rows shown, top down.
    static std::vector<int> shownIDs(SongLayer* layer) {
        std::vector<int> ids;
        for (stagekit::TableViewCell* cell : layer->getTable()->getTableView()->getUsedCells())
            if (auto* item = dynamic_cast<SongListItem*>(cell->getChildByName("content")))
                ids.push_back(item->getRecord()->getID());
        return ids;
    }
    void tapSegment(int segment) {
        stage.tap(stagekit::Vec2(60 + 200 * segment + 100, 1175 - 35));
        stage.frame();
    }
    std::vector<std::string> alerts() const {
        std::vector<std::string> texts;
        for (const auto& call : host.getCalls("alert"))
            texts.push_back(call.args[0].asString());
        return texts;
    }
    int coinSounds() {
        int n = 0;
        for (const auto& call : stage.audio().getCalls("playEffect"))
            n += call.path == "audio/use_coin.mp3";
        return n;
    }
    static int clickSounds() { return SongManager::getInstance()->getClickCounter(); }

    std::vector<int> posted;
    std::vector<int> diamondsAtPost;
    int gameScenes = 0;
};

TEST_F(SongLayerTest, AMissingOrDamagedSongListIsSaidInTheEmptyListAndOnStderrOnce) {
    struct Case {
        const char* name;
        std::string file; // "" for none
        bool readable;
    } cases[] = {
        {"missing", "", false},
        {"not Base64 of JSON", "}}}", false},
        {"no song_list array", vexaSaveData(R"({"songs": []})"), false},
        {"read, without songs", vexaSaveData(R"({"song_list": []})"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((stage.packagePath() + "data/song_list.data").c_str());
        if (!c.file.empty())
            stage.writeFile("data/song_list.data", c.file);
        SongRecordManager::destroyInstance();
        SongManager::destroyInstance();
        ::testing::internal::CaptureStderr();
        SongLayer* layer = addLayer();
        SongLayer* again = addLayer();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, c.readable ? ""
                                  : "data/song_list.data: missing or unreadable; there are no "
                                    "songs\n");
        for (SongLayer* shown : {layer, again}) {
            stagekit::Label* label = shown->getUnreadableLabel();
            if (c.readable) {
                EXPECT_EQ(label, nullptr);
                continue;
            }
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), "The song list could not be read");
            EXPECT_TRUE(label->isVisible());
            shown->removeFromParent();
        }
        if (c.readable) {
            layer->removeFromParent();
            again->removeFromParent();
        }
    }
}

TEST_F(SongLayerTest, ScrollingToASongPutsItsRowAtTheTopOfEverySong) {
    useSongs(120);
    GameData::getInstance()->setLevelRankType(SONG_RANK_HOT);
    SongLayer* layer = addLayer();
    EXPECT_FALSE(layer->scrollToSong(500));
    ASSERT_TRUE(layer->scrollToSong(50));
    stage.frame();
    EXPECT_EQ(layer->getRankType(), SONG_RANK_LEVEL);
    EXPECT_EQ(layer->getRankControl()->getRankType(), SONG_RANK_LEVEL);
    const std::vector<int> shown = shownIDs(layer);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 50);
    // Near the end the list stops at its last row.
    ASSERT_TRUE(layer->scrollToSong(120));
    stage.frame();
    const std::vector<int> last = shownIDs(layer);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last.back(), 120);
}

TEST_F(SongLayerTest, TheListHoldsOneRowPerSongAndAnEmptyLastCell) {
    useSongs(120);
    SongLayer* layer = addLayer();
    lumUITableView* table = layer->getTable();
    EXPECT_EQ(table->m_cellCount, 121u);
    EXPECT_EQ(table->getPosition(), stagekit::Vec2(360, kListTop));
    EXPECT_EQ(table->getContentSize(), stagekit::Size(720, kListTop));
    EXPECT_EQ(layer->getRankControl()->getPosition(), stagekit::Vec2(360, 1175));

    // It opens at the top: the first cell's top edge is the list's.
    EXPECT_EQ(shownIDs(layer), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    stagekit::TableViewCell* first = table->getTableView()->cellAtIndex(0);
    EXPECT_FLOAT_EQ(first->convertToWorldSpace(stagekit::Vec2(0, 182)).y, kListTop);
    SongListItem* top = row(layer, 0);
    EXPECT_EQ(top->getContentSize(), layer->getItemSize());
    EXPECT_EQ(top->getIndexLabel()->getString(), "1");
    EXPECT_EQ(top->getPosition(), stagekit::Vec2(360, 91));

    // At the bottom the rows are the last songs, then the empty cell (a reused cell there
    // holds nothing).
    stagekit::TableView* view = table->getTableView();
    view->setContentOffset(view->maxContainerOffset());
    stagekit::TableViewCell* last = view->cellAtIndex(120);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getChildByName("content"), nullptr);
    EXPECT_EQ(row(layer, 119)->getRecord(), record(120));
    EXPECT_EQ(row(layer, 119)->getIndexLabel()->getString(), "120");

    // Back up: a cell that held the empty node shows a song again, and every reused row
    // shows its own index's song.
    view->setContentOffset(view->offsetShowingTop());
    EXPECT_EQ(shownIDs(layer), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    for (stagekit::TableViewCell* cell : view->getUsedCells())
        EXPECT_EQ(cell->getChildByName("content")->getTag(), SongLayer::kSongItemTag);
}

TEST_F(SongLayerTest, TheFilterPicksTheRowsAndIsThereAfterARestart) {
    useSongs(12);
    SongLayer* layer = addLayer();
    EXPECT_EQ(layer->getRankControl()->getRankType(), SONG_RANK_LEVEL);

    tapSegment(1);
    EXPECT_EQ(layer->getRankType(), SONG_RANK_HOT);
    EXPECT_EQ(layer->getTable()->m_cellCount, 5u);
    EXPECT_EQ(shownIDs(layer), (std::vector<int>{1, 4, 7, 10}));

    SongRecordManager::getInstance()->saveIsLike(9, true);
    SongRecordManager::getInstance()->saveIsLike(2, true);
    tapSegment(2);
    EXPECT_EQ(layer->getFavouriteCount(), 2);
    EXPECT_EQ(shownIDs(layer), (std::vector<int>{2, 9}));
    EXPECT_TRUE(alerts().empty());
    // Un-liking leaves the row until the filter is chosen again.
    SongRecordManager::getInstance()->saveIsLike(2, false);
    layer->updateView();
    EXPECT_EQ(shownIDs(layer), (std::vector<int>{2, 9}));
    tapSegment(2);
    EXPECT_EQ(shownIDs(layer), (std::vector<int>{9}));

    layer->removeFromParent();
    restart();
    addFrame("rank/bg.png", 600, 70);
    addFrame("item_bg.9.png", 202, 185);
    SongLayer* again = addLayer();
    EXPECT_EQ(again->getRankControl()->getRankType(), SONG_RANK_FAVOURITE);
    EXPECT_EQ(shownIDs(again), (std::vector<int>{9}));
}

TEST_F(SongLayerTest, AnEmptyListOfLikedSongsSaysHowToLikeOneForAsLongAsItIsEmpty) {
    useSongs(4);
    SongLayer* layer = addLayer();
    ASSERT_NE(layer->getEmptyNote(), nullptr);
    EXPECT_FALSE(layer->getEmptyNote()->isVisible());

    tapSegment(2);
    EXPECT_TRUE(layer->getEmptyNote()->isVisible());
    EXPECT_EQ(layer->getEmptyNote()->getString(), "Like a song %s");
    // It stays, unlike the alert that came with it.
    stage.advance(10.0f);
    EXPECT_TRUE(layer->getEmptyNote()->isVisible());

    tapSegment(0);
    EXPECT_FALSE(layer->getEmptyNote()->isVisible());
    SongRecordManager::getInstance()->saveIsLike(3, true);
    tapSegment(2);
    EXPECT_EQ(shownIDs(layer), (std::vector<int>{3}));
    EXPECT_FALSE(layer->getEmptyNote()->isVisible());
}

TEST_F(SongLayerTest, TheSwitchReportsEveryTapButNoTouchThatChangedSegment) {
    SongLayer* layer = addLayer();
    TabRankControl* control = layer->getRankControl();
    EXPECT_TRUE(control->getHighlight(0)->isVisible());
    EXPECT_FALSE(control->getHighlight(1)->isVisible());
    EXPECT_EQ(control->getLabel(0)->getTextColor(), stagekit::Color4B(255, 255, 255, 255));
    EXPECT_EQ(control->getLabel(2)->getTextColor(), stagekit::Color4B(255, 106, 170, 255));
    EXPECT_EQ(control->getLabel(1)->getString(), "Hot");

    // No liked song: the alert comes on every tap, with the text as it is.
    tapSegment(2);
    tapSegment(2);
    EXPECT_EQ(alerts(), (std::vector<std::string>{"Like a song %s", "Like a song %s"}));
    EXPECT_EQ(layer->getTable()->m_cellCount, 1u);
    EXPECT_TRUE(shownIDs(layer).empty());
    EXPECT_EQ(clickSounds(), 2);
    EXPECT_TRUE(control->getHighlight(2)->isVisible());

    // The selected segment again still reloads and clicks.
    tapSegment(0);
    const int clicks = clickSounds();
    SongRecordManager::getInstance()->saveIsLike(3, true);
    tapSegment(0);
    EXPECT_EQ(clickSounds(), clicks + 1);
    EXPECT_EQ(layer->getTable()->m_cellCount, 8u);

    // Down on the hot third, up on the liked one: nothing.
    stage.touchDown(0, {360, 1140});
    stage.touchMove(0, {500, 1140});
    stage.touchMove(0, {360, 1140});
    stage.touchUp(0, {360, 1140});
    EXPECT_EQ(control->getRankType(), SONG_RANK_LEVEL);
    EXPECT_EQ(GameData::getInstance()->getLevelRankType(), SONG_RANK_LEVEL);
    EXPECT_EQ(clickSounds(), clicks + 1);
}

TEST_F(SongLayerTest, BuyingTakesThePriceOrOpensTheDiamondDialog) {
    useSongs(4); // song 2 costs 30
    struct Case {
        int diamonds;
        bool bought;
    } cases[] = {{29, false}, {30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diamonds);
        GameData::getInstance()->setDiamondNum(c.diamonds);
        SongLayer* layer = addLayer();
        const int coins = coinSounds();
        tapOn(row(layer, 1)->getStartButton());

        stagekit::Node* dialog = scene->getChildByName(names::kPurchaseDialog);
        EXPECT_EQ(dialog != nullptr, !c.bought);
        EXPECT_EQ(record(2)->isAvailableForPlay(), c.bought);
        EXPECT_EQ(gameScenes, 0);
        if (c.bought) {
            EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 0);
            // Stored before the top bar hears of it.
            EXPECT_EQ(posted, std::vector<int>{-30});
            EXPECT_EQ(diamondsAtPost, std::vector<int>{0});
            EXPECT_EQ(coinSounds(), coins + 1);
            EXPECT_TRUE(row(layer, 1)->getPlayLabel()->isVisible());
        } else {
            EXPECT_EQ(dialog->getLocalZOrder(), 1001);
            EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 29);
            EXPECT_TRUE(posted.empty());
            EXPECT_EQ(coinSounds(), coins);
            dialog->removeFromParent();
            // The short list's last cell was new: it holds the empty node.
            stagekit::Node* spacer =
                layer->getTable()->getTableView()->cellAtIndex(4)->getChildByName("content");
            ASSERT_NE(spacer, nullptr);
            EXPECT_EQ(spacer->getTag(), SongLayer::kSpacerTag);
            EXPECT_EQ(spacer->getContentSize(), stagekit::Size(720 * 0.925f, 1280 * 0.156f));
        }
        layer->removeFromParent();
    }
    restart();
    EXPECT_TRUE(SongRecordManager::getInstance()->getRecord(2)->isAvailableForPlay());
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 0);
}

TEST_F(SongLayerTest, APlayableSongStartsAndALevelLockDoesNothing) {
    SongLayer* layer = addLayer();
    tapOn(row(layer, 0)->getStartButton());
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 1);
    EXPECT_EQ(gameScenes, 1);
    EXPECT_EQ(clickSounds(), 1);

    // Level locks have no button; the callback itself ignores them too.
    layer->onSongItemSelect(row(layer, 2), record(3));
    EXPECT_EQ(gameScenes, 1);
    EXPECT_EQ(scene->getChildByName(names::kPurchaseDialog), nullptr);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(SongLayerTest, OnlyAVideoWatchedToItsEndUnlocks) {
    SongLayer* layer = addLayer(); // song 5 is the video song, row 4
    CAdsDelegate* ads = CAdsDelegate::getInstance();

    tapOn(row(layer, 4)->getStartButton());
    EXPECT_EQ(alerts(), std::vector<std::string>{"No video %d"});
    EXPECT_TRUE(host.getCalls("showReardedAd").empty());

    host.setRewardedAdLoaded(true);
    tapOn(row(layer, 4)->getStartButton());
    EXPECT_EQ(host.getCalls("showReardedAd").size(), 1u);
    EXPECT_EQ(layer->getVideoSongID(), 5);
    // Closed early: nothing now, and nothing when a later video ends.
    ads->onRewardedAdCanceled();
    ads->onRewardedAdViewed();
    EXPECT_FALSE(record(5)->isAvailableForPlay());

    tapOn(row(layer, 4)->getStartButton());
    const int coins = coinSounds();
    ads->onRewardedAdViewed();
    EXPECT_TRUE(record(5)->isAvailableForPlay());
    EXPECT_FALSE(ads->hasViewedCallback());
    // The row and the coin wait a second while the player is still on this screen.
    stage.advance(0.9f);
    EXPECT_EQ(coinSounds(), coins);
    EXPECT_FALSE(row(layer, 4)->getPlayLabel()->isVisible());
    stage.advance(0.2f);
    EXPECT_EQ(coinSounds(), coins + 1);
    EXPECT_TRUE(row(layer, 4)->getPlayLabel()->isVisible());
    EXPECT_EQ(gameScenes, 0);
    EXPECT_TRUE(posted.empty());

    // Off the screen that asked, the coin sounds at once.
    SongRecordManager::getInstance()->saveUnlock(5, false);
    layer->updateView();
    tapOn(row(layer, 4)->getStartButton());
    ads->setIsCurrentSceneActive(false);
    ads->onRewardedAdViewed();
    EXPECT_EQ(coinSounds(), coins + 2);
    EXPECT_TRUE(record(5)->isAvailableForPlay());
}

TEST_F(SongLayerTest, AVideoEndingAfterTheListIsGoneStillUnlocks) {
    host.setRewardedAdLoaded(true);
    SongLayer* layer = addLayer();
    tapOn(row(layer, 4)->getStartButton());
    layer->removeFromParent();
    stage.frame();
    CAdsDelegate::getInstance()->onRewardedAdViewed();
    stage.advance(1.5f);
    EXPECT_TRUE(record(5)->isAvailableForPlay());
    EXPECT_FALSE(CAdsDelegate::getInstance()->hasViewedCallback());
}

TEST_F(SongLayerTest, ButtonsIgnoreTapsWhileTheListIsDragged) {
    SongLayer* layer = addLayer();
    // One finger drags the list; another taps the first row's button meanwhile.
    stage.touchDown(1, {100, 300});
    stage.touchMove(1, {100, 320});
    stage.touchMove(1, {100, 330});
    ASSERT_TRUE(layer->getTable()->getTableView()->isTouchMoved());
    tapOn(row(layer, 0)->getStartButton());
    EXPECT_EQ(gameScenes, 0);
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 0);
    stage.touchUp(1, {100, 330});
    stage.advance(1.0f);
    layer->getTable()->getTableView()->setContentOffset(
        layer->getTable()->getTableView()->offsetShowingTop());
    stage.frame();
    tapOn(row(layer, 0)->getStartButton());
    EXPECT_EQ(gameScenes, 1);
}

TEST_F(SongLayerTest, TheWheelScrollsTheListUnderThePointerButNotUnderADialog) {
    useSongs(40);
    SongLayer* layer = addLayer();
    stagekit::TableView* view = layer->getTable()->getTableView();
    const stagekit::Vec2 top = view->getContentOffset();
    const stagekit::Vec2 rows(0, 182);
    stage.scroll({360, 600}, rows * 4); // four rows down the list
    stage.frame();
    EXPECT_EQ(view->getContentOffset(), top + rows * 4);
    std::vector<int> shown = shownIDs(layer);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 5);

    // Over the switch above the list nothing scrolls.
    stage.scroll({360, 1140}, rows);
    EXPECT_EQ(view->getContentOffset(), top + rows * 4);

    // A dialog over the list keeps the wheel from it; once closed the list scrolls again.
    PurchaseDialog* dialog = PurchaseDialog::create();
    scene->addChild(dialog, 1001);
    stage.frame();
    stage.scroll({360, 600}, rows);
    EXPECT_EQ(view->getContentOffset(), top + rows * 4);
    dialog->removeFromParent();
    stage.frame();
    stage.scroll({360, 600}, rows * -1);
    EXPECT_EQ(view->getContentOffset(), top + rows * 3);
    stage.frame();

    // The free song 5 is now the second row from the top, and takes its tap there.
    tapOn(row(layer, 4)->getStartButton());
    EXPECT_EQ(gameScenes, 1);
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 5);
}

TEST_F(SongLayerTest, ARowScrolledUnderTheTopTakesNoTap) {
    SongLayer* layer = addLayer();
    stagekit::TableView* view = layer->getTable()->getTableView();
    // The first cell's bottom edge 10 points under the list's top: its button (60 high,
    // centred 45.5 points up the cell) lies wholly above the list, partly in the 8-point gap
    // under the switch.
    view->setContentOffset(view->offsetShowingTop() + stagekit::Vec2(0, 182 - 10));
    stage.frame();
    SongListItem* hidden = row(layer, 0);
    ASSERT_NE(hidden, nullptr);
    const stagekit::Vec2 button = onScreen(hidden->getStartButton());
    ASSERT_FLOAT_EQ(button.y, kListTop - 10 + 45.5f);
    stage.tap(stagekit::Vec2(button.x, kListTop + 6.5f));
    stage.advance(0.1f);
    EXPECT_EQ(gameScenes, 0);
    EXPECT_EQ(clickSounds(), 0);
    // A row inside the list still takes its taps.
    tapOn(row(layer, 4)->getStartButton());
    EXPECT_EQ(alerts().size(), 1u);
}

} // namespace

TEST_F(SongLayerTest, ASwitchLabelTooWideForItsThirdShrinksAndTakesItsSizeBackWhenItFits) {
    auto useHotText = [this](const std::string& text) {
        stage.writeFile("strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<string>
    <item key="song_category_level" value="All"/>
    <item key="song_category_paid" value=")" +
                                           text + R"("/>
    <item key="song_category_favourite" value="Liked"/>
</string>)");
        CStrinCfg::setStringFile("strings.xml");
        CSingleton<CStrinCfg>::getInstance().loadString();
    };
    useHotText("The most popular songs of the week");
    TabRankControl* control = addLayer()->getRankControl();
    stagekit::Label* hot = control->getLabel(1);
    EXPECT_LT(hot->getSystemFontSize(), 32.0f);
    // Clear of the dividers, inside its 200-point third.
    EXPECT_LE(hot->getContentSize().width, 200.0f - 44.0f);
    // Its neighbours take the same size: a row whose words look alike.
    EXPECT_FLOAT_EQ(control->getLabel(0)->getSystemFontSize(), hot->getSystemFontSize());
    EXPECT_FLOAT_EQ(control->getLabel(2)->getSystemFontSize(), hot->getSystemFontSize());

    // The next language's shorter text is not left at the smaller size.
    useHotText("Hot");
    stagekit::NotificationCenter::getInstance()->postNotification(names::kLanguageNotification);
    EXPECT_EQ(hot->getString(), "Hot");
    EXPECT_FLOAT_EQ(hot->getSystemFontSize(), 32.0f);
}
