/*
 * Builds single song rows outside any list and checks what they show and what their buttons do. A
 * helper places each row in the scene and hooks its select callback to a shared vector, so a test
 * can tap a button and then read which songs were reported. Display tests set a song's tiles or
 * the player's level first, since a row takes its look from the record and the level when it is
 * created or updated. Tests of stored state restart the game data and look the record up again.
 */
#include "tests/support/game/HomeTest.h"

#include "app/Names.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "game/StarsView.h"
#include "guilib/Classes/gui/LikeButton.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/SongListItem.h"
#include "language/MultiLanguageManager.h"
#include "listen/SongListenScene.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"

#include <string>
#include <vector>

namespace {

// The layout expectations below are offsets from this size; its centre is (331, 80), which also
// serves to turn a place on the row into an offset from its middle.
const stagekit::Size kRowSize(662, 160);

class SongListItemTest : public HomeTest {
protected:
    SongRecordModel* record(int id) { return SongRecordManager::getInstance()->getRecord(id); }
    // Puts every row at the middle of the 720 x 1280 window, so rows added in one test lie on top
    // of each other. A test that taps must therefore remove the earlier row first. The scene holds
    // the row, and the callback expects the row itself as sender, not the button that was tapped.
    SongListItem* addRow(SongRecordModel* song, int index = 0, bool listen = true) {
        SongListItem* row = SongListItem::create(song, kRowSize, index, listen);
        row->setPosition(360, 640);
        row->setSongSelectCallback([this, row](stagekit::Ref* sender, SongRecordModel* chosen) {
            EXPECT_EQ(sender, row);
            selected.push_back(chosen);
        });
        scene->addChild(row);
        return row;
    }
    static bool shows(const stagekit::Sprite* sprite, const char* frame) {
        return sprite->isFrameDisplayed(
            stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // The button children shown, by short names, in a fixed order.
    static std::string buttonState(const SongListItem* row) {
        // The null check matters because a row made without a song has no such children. A diamond
        // song gives "button diamond price": names come in the order of the calls below, not in
        // the order the children are drawn.
        std::string state;
        const auto add = [&state](const stagekit::Node* node, const char* name) {
            if (node && node->isVisible())
                state += state.empty() ? name : std::string(" ") + name;
        };
        add(row->getUnlockLabel(), "unlock");
        add(row->getStartButton(), "button");
        add(row->getPlayLabel(), "play");
        add(row->getDiamondIcon(), "diamond");
        add(row->getPriceLabel(), "price");
        add(row->getVideoIcon(), "video");
        return state;
    }

    // Songs reported by rows from addRow, in tap order; the records are not owned here.
    std::vector<SongRecordModel*> selected;
};

TEST_F(SongListItemTest, StateIconAndButtonFollowTheSongsLockAndStars) {
    struct Case {
        int id;
        int bestTiles; // 90 tiles per song: 90 is three stars, 135 one crown
        int level;
        const char* icon;
        const char* buttons;
    } cases[] = {
        {1, 90, 1, "song/icon_star.png", "button play"},
        {1, 135, 1, "song/icon_crown.png", "button play"},
        {2, 135, 1, "song/icon_lock.png", "button diamond price"},
        {3, 0, 6, "song/icon_lock.png", "unlock"},
        {3, 135, 7, "song/icon_crown.png", "button play"},
        {5, 90, 1, "song/icon_lock.png", "button video"},
    };
    // One row reused through updateRecord must show what a fresh row shows.
    SongListItem* reused = addRow(record(4), 2);
    // The order of the cases makes the reused row drop old parts: going from song 2 to song 3 it
    // must hide button, diamond and price and show the unlock text. A lock beats the stars, as
    // song 2 keeps its lock icon with 135 tiles. Song 3 opens at level 7 exactly, being still
    // locked at 6.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "song " << c.id << ", tiles " << c.bestTiles);
        record(c.id)->setBestTiles(c.bestTiles);
        GameData::getInstance()->setLevelNum(c.level);
        SongListItem* fresh = addRow(record(c.id), 5);
        reused->updateRecord(record(c.id), 0);
        for (SongListItem* row : {fresh, reused}) {
            EXPECT_TRUE(shows(row->getStateIcon(), c.icon));
            EXPECT_EQ(buttonState(row), c.buttons);
            EXPECT_EQ(row->getStarsView()->getStarCount(), record(c.id)->getStarCount());
        }
        EXPECT_EQ(fresh->getIndexLabel()->getString(), "5");
        EXPECT_TRUE(fresh->getIndexLabel()->isVisible());
        // Index 0 hides the number, even on a row that was created showing 2.
        EXPECT_FALSE(reused->getIndexLabel()->isVisible());
        EXPECT_EQ(fresh->getTitleLabel()->getString(), record(c.id)->getTitle());
    }
    // The lock's value reaches the texts; the table text never acts as a format.
    SongListItem* bought = addRow(record(2));
    EXPECT_EQ(bought->getPriceLabel()->getString(), "20");
    GameData::getInstance()->setLevelNum(1);
    SongListItem* levelLocked = addRow(record(3));
    EXPECT_EQ(levelLocked->getUnlockLabel()->getString(), "Level 7 %s");
}

TEST_F(SongListItemTest, LayoutOnTheRow) {
    SongListItem* row = addRow(record(1), 3);
    EXPECT_EQ(row->getContentSize(), kRowSize);
    EXPECT_EQ(row->getStateIcon()->getPosition(), stagekit::Vec2(70, 80));
    EXPECT_EQ(row->getIndexLabel()->getPosition(), stagekit::Vec2(15, 145));
    EXPECT_EQ(row->getTitleLabel()->getPosition(), stagekit::Vec2(137, 127));
    EXPECT_EQ(row->getStarsView()->getPosition(), stagekit::Vec2(137, 38));
    EXPECT_EQ(row->getListenButton()->getPosition(), stagekit::Vec2(662 - 270, 38));
    EXPECT_EQ(row->getLikeButton()->getPosition(), stagekit::Vec2(662 - 20 - 12, 127));
    EXPECT_EQ(row->getStartButton()->getPosition(), stagekit::Vec2(662 - 12 - 80, 38));
    EXPECT_EQ(row->getPriceLabel()->getPosition(), stagekit::Vec2(160 - 22, 30));
    EXPECT_EQ(row->getDiamondIcon()->getPosition(), stagekit::Vec2(22, 30));
    // Touches pass on through both buttons, so a list under the row can still be dragged by a
    // finger that lands on one.
    EXPECT_FALSE(row->getStartButton()->getIsSwallowTouch());
    EXPECT_FALSE(row->getListenButton()->getIsSwallowTouch());

    // Without the listen button, and without a song only the background.
    EXPECT_EQ(addRow(record(1), 0, false)->getListenButton(), nullptr);
    // A null song is accepted; the button getters then return null, so callers must check.
    SongListItem* empty = addRow(nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 1u);
    EXPECT_EQ(empty->getStartButton(), nullptr);
}

TEST_F(SongListItemTest, TheButtonOnlyReportsTheTap) {
    // One song of each kind that has a button: free, diamonds, video. Removing the row after its
    // tap leaves the place clear for the next.
    for (int id : {1, 2, 5}) {
        SongListItem* row = addRow(record(id));
        tapOn(row->getStartButton());
        row->removeFromParent();
    }
    ASSERT_EQ(selected.size(), 3u);
    EXPECT_EQ(selected[0], record(1));
    EXPECT_EQ(selected[1], record(2));
    EXPECT_EQ(selected[2], record(5));
    // Buying is the owner's: nothing was spent or unlocked.
    EXPECT_EQ(GameData::getInstance()->getDiamondNum(), 0);
    EXPECT_FALSE(record(2)->isAvailableForPlay());
    EXPECT_FALSE(record(5)->isAvailableForPlay());

    // A level lock has no button to tap.
    SongListItem* levelLocked = addRow(record(3));
    // The spot where an unlocked row has its button: (570, 38) on the row less the centre (331,
    // 80) is (239, -42).
    stage.tap(onScreen(levelLocked) + stagekit::Vec2(331 - 12 - 80, 38 - 80));
    stage.advance(0.1f);
    EXPECT_EQ(selected.size(), 3u);
}

TEST_F(SongListItemTest, TheHeartStoresTheLikeAndReportsOnlyLiking) {
    SongListItem* row = addRow(record(1));
    tapOn(row->getLikeButton());
    EXPECT_TRUE(record(1)->getIsLiked());
    tapOn(row->getLikeButton());
    EXPECT_FALSE(record(1)->getIsLiked());
    // The third tap leaves the song liked, so the check after the restart can't pass on an unliked
    // default. Like, unlike, like gives two events, not three.
    tapOn(row->getLikeButton());

    const auto events = host.getCalls("doEventByName");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].args.at(0).asString(), "song_001_likes");
    EXPECT_EQ(events[1].args.at(0).asString(), "song_001_likes");
    EXPECT_TRUE(selected.empty());
    restart();
    EXPECT_TRUE(SongRecordManager::getInstance()->getRecord(1)->getIsLiked());
}

// Song 2 still costs diamonds here, yet listening works and skips the select callback. Two scenes
// on the director mean the listen scene was pushed over the current one, which stays beneath to
// return to.
TEST_F(SongListItemTest, ListenMakesTheSongCurrentWhateverItsLockAndOpensTheListenScene) {
    SongListItem* row = addRow(record(2));
    tapOn(row->getListenButton());
    EXPECT_EQ(SongManager::getInstance()->getCurSongID(), 2);
    EXPECT_TRUE(selected.empty());
    EXPECT_NE(dynamic_cast<SongListenScene*>(stage.director()->getRunningScene()), nullptr);
    EXPECT_EQ(stage.director()->getSceneCount(), 2u);
}

TEST_F(SongListItemTest, ALanguageChangeRetitles) {
    SongListItem* row = addRow(record(1));
    EXPECT_EQ(row->getTitleLabel()->getString(), "First Song");
    EXPECT_EQ(row->getPlayLabel()->getString(), "Play");
    // The language has to change before the notification is posted, because the existing row picks
    // its new title and font when it hears of it.
    MultiLanguageManager::getInstance()->setCurLanguageType(LANGUAGE_GERMAN);
    stagekit::NotificationCenter::getInstance()->postNotification(names::kLanguageNotification);
    EXPECT_EQ(row->getTitleLabel()->getString(), "Erstes Lied");
    EXPECT_EQ(row->getTitleLabel()->getSystemFontName(),
              MultiLanguageManager::getInstance()->getLanguageFont());
}

} // namespace
