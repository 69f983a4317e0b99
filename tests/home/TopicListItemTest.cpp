/*
 * Builds topic rows from a small topic list written in SetUp, taps their expand button and follows
 * the songs as they slide out below the topic and back. The row reports through three callbacks,
 * which the fixture collects: the slide's duration when it starts, a completion when it ends, and
 * the record of a chosen song. A slide takes 0.2 s, so tests advance 0.25 s to be past it and less
 * to look into it. Song rows are made on the first unfolding and kept for later ones.
 */
#include "tests/support/game/HomeTest.h"

#include "data/SongRecordManager.h"
#include "data/TopicManager.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/SongListItem.h"
#include "home/TopicListItem.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"

#include <vector>

namespace {

const stagekit::Size kTopicSize(662, 224);
const stagekit::Size kItemSize(662, 168);

class TopicListItemTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // Songs are named by record id. The second topic has no songs and also leaves out colour,
        // name and description, so a row must cope without them.
        writeData("data/topic_list.data", R"([
            {"id": 1, "icon": "img/topic.png", "songs": [1, 2, 3, 4, 5], "bgColor": [10, 20, 30],
             "name": {"nameEN": "Classics"}, "desc": {"nameEN": "Old favourites"}},
            {"id": 2, "icon": "img/topic.png", "songs": []}
        ])");
        writePicture("img/topic.png", 100, 112);
        addFrame("topic/btn_not_expand.png", 150, 50);
        addFrame("topic/btn_expand.png", 150, 50);
    }
    // The index is the place in the list, not the topic's id: addTopic(1) shows the topic with id
    // 2. The callbacks are set before any tap, so the first slide is recorded as well.
    TopicListItem* addTopic(int index) {
        TopicListItem* row = TopicListItem::create(TopicManager::getInstance()->getTopic(index),
                                                   kTopicSize, kItemSize);
        row->setPosition(360, 1000);
        row->setOnTopicExpandCallback(
            [this](stagekit::Ref*, float duration) { expandDurations.push_back(duration); });
        row->setOnTopicExpandCompletedCallback([this](stagekit::Ref*) { ++completions; });
        row->setOnSongSelectCallback(
            [this](stagekit::Ref*, SongRecordModel* record) { selected.push_back(record); });
        scene->addChild(row);
        return row;
    }
    // Taps the expand button; the click lands 0.05 s later.
    void tapExpand(TopicListItem* row) {
        stage.tap(onScreen(row->getExpandButton()));
        // Once this has passed the slide is under way, so waits in the tests count from about its
        // start.
        stage.advance(0.05f);
    }
    static bool shows(const stagekit::Sprite* sprite, const char* frame) {
        return sprite->isFrameDisplayed(
            stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }

    std::vector<float> expandDurations;
    int completions = 0;
    std::vector<SongRecordModel*> selected;
};

TEST_F(TopicListItemTest, UnfoldsTheSongsOnePitchApartBelowTheTopic) {
    TopicListItem* row = addTopic(0);
    EXPECT_EQ(row->getNameLabel()->getString(), "Classics");
    EXPECT_EQ(row->getDescriptionLabel()->getString(), "Old favourites");
    EXPECT_EQ(row->getNameLabel()->getPosition(), stagekit::Vec2(24, 224 - 34));
    EXPECT_EQ(row->getExpandButton()->getPosition(), stagekit::Vec2(75 + 24, 45));
    // Five songs at a pitch of 186, which is the row height of 168 plus a gap of 18. The height is
    // known while folded, before any song row exists.
    EXPECT_FLOAT_EQ(row->getExpandedSongListHeight(), 930.0f);
    EXPECT_TRUE(row->getSongItems().empty());

    tapExpand(row);
    EXPECT_TRUE(row->getIsExpanded());
    EXPECT_TRUE(shows(row->getExpandButton(), "topic/btn_expand.png"));
    EXPECT_EQ(expandDurations, std::vector<float>{0.2f});
    stage.advance(0.25f);
    ASSERT_EQ(row->getSongItems().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        SongListItem* item = row->getSongItems()[i];
        EXPECT_EQ(item->getRecord(), SongRecordManager::getInstance()->getRecord(i + 1));
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->getTag(), TopicListItem::kSongItemTag);
        // Negative orders draw the songs behind the topic they slide out of, and each song behind
        // the one above it.
        EXPECT_EQ(item->getLocalZOrder(), -(i + 1));
        EXPECT_EQ(item->getIndex(), 0);
        EXPECT_NE(item->getListenButton(), nullptr);
        EXPECT_EQ(item->getContentSize(), kItemSize);
        // Centre (i + 1) x 186 + (224 - 168) / 2 below the topic's centre.
        EXPECT_FLOAT_EQ(item->getPositionX(), 331.0f);
        // The first song is centred at 112 - 186 - 28 = -102, so its top edge is at -18, one gap
        // below the topic. The fifth is centred at -846 and its bottom edge at -930 matches the
        // expanded height.
        EXPECT_FLOAT_EQ(item->getPositionY(), 112.0f - (i + 1) * 186.0f - 28.0f);
    }
    // The strip reaches from the topic's centre to the last song's centre.
    EXPECT_FLOAT_EQ(row->getColourStrip()->getContentSize().height, 5 * 186.0f + 28.0f);
    EXPECT_EQ(row->getColourStrip()->getColor(), stagekit::Color3B(10, 20, 30));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(row->getIsMoving());

    // A song row's button reaches the topic's owner.
    stage.tap(onScreen(row->getSongItems()[1]->getStartButton()));
    stage.advance(0.1f);
    EXPECT_EQ(selected,
              std::vector<SongRecordModel*>{SongRecordManager::getInstance()->getRecord(2)});
}

TEST_F(TopicListItemTest, FoldingHidesTheSongsOnlyOnceTheyAreBack) {
    TopicListItem* row = addTopic(0);
    tapExpand(row);
    stage.advance(0.25f);

    tapExpand(row);
    EXPECT_FALSE(row->getIsExpanded());
    EXPECT_TRUE(shows(row->getExpandButton(), "topic/btn_not_expand.png"));
    // The strip shrinks at once when folding starts, while the songs still need the slide to get
    // back.
    EXPECT_FLOAT_EQ(row->getColourStrip()->getContentSize().height, 1.0f);
    // Halfway through the slide the songs must still be seen; hiding them at the start would make
    // them vanish instead of sliding in.
    stage.advance(0.1f);
    for (SongListItem* item : row->getSongItems())
        EXPECT_TRUE(item->isVisible());
    EXPECT_EQ(completions, 1);
    stage.advance(0.15f);
    for (SongListItem* item : row->getSongItems()) {
        EXPECT_FALSE(item->isVisible());
        // Folded songs all wait at the topic's centre, 224 / 2 = 112.
        EXPECT_FLOAT_EQ(item->getPositionY(), 112.0f);
    }
    EXPECT_EQ(completions, 2);

    // Unfolding again reuses the rows it made.
    const std::vector<SongListItem*> made = row->getSongItems();
    tapExpand(row);
    stage.advance(0.25f);
    EXPECT_EQ(row->getSongItems(), made);
    EXPECT_FLOAT_EQ(made[4]->getPositionY(), 112.0f - 5 * 186.0f - 28.0f);
    // Folding reports its duration too: unfold, fold and unfold make three.
    EXPECT_EQ(expandDurations.size(), 3u);
}

TEST_F(TopicListItemTest, ATapDuringTheSlideIsIgnored) {
    TopicListItem* row = addTopic(0);
    tapExpand(row);
    stage.advance(0.05f);
    // This click lands about 0.1 s into the 0.2 s slide. Acting on it would reverse the row
    // halfway and report a second duration.
    tapExpand(row);
    stage.advance(0.3f);
    EXPECT_TRUE(row->getIsExpanded());
    EXPECT_EQ(expandDurations.size(), 1u);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(row->getSongItems()[0]->isVisible());
}

TEST_F(TopicListItemTest, ATopicWithoutSongsStillFinishesItsSlide) {
    TopicListItem* row = addTopic(1);
    EXPECT_FLOAT_EQ(row->getExpandedSongListHeight(), 0.0f);
    // With no song to move, the end of the slide cannot depend on a song's arrival; otherwise the
    // row would stay in its moving state and ignore later taps.
    tapExpand(row);
    stage.advance(0.25f);
    EXPECT_FALSE(row->getIsMoving());
    EXPECT_EQ(completions, 1);
    tapExpand(row);
    stage.advance(0.25f);
    EXPECT_FALSE(row->getIsExpanded());
    EXPECT_EQ(completions, 2);

    // A null topic still gives a row, with a single child and no height to unfold.
    TopicListItem* none = TopicListItem::create(nullptr, kTopicSize, kItemSize);
    EXPECT_EQ(none->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(none->getExpandedSongListHeight(), 0.0f);
}

TEST_F(TopicListItemTest, UpdateViewShowsWhatChangedElsewhere) {
    TopicListItem* row = addTopic(0);
    row->updateView(); // nothing made yet
    tapExpand(row);
    stage.advance(0.25f);
    SongListItem* bought = row->getSongItems()[1];
    EXPECT_EQ(bought->getPlayLabel()->isVisible(), false);
    // The unlock is stored in the record manager, not told to the row; updateView makes the
    // existing song row read it again and swap the price for the play label.
    SongRecordManager::getInstance()->saveUnlock(2, true);
    row->updateView();
    EXPECT_TRUE(bought->getPlayLabel()->isVisible());
    EXPECT_FALSE(bought->getPriceLabel()->isVisible());
}

} // namespace
