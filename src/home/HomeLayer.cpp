/*
 * Builds the home tab as a scrolling list and keeps its geometry right while topics unfold and
 * fold. Rows are first collected in _items, with their summed height in _contentHeight, and only
 * then placed in a scroll view. A topic calls onTopicExpanded, which slides the rows below it, and
 * later onTopicExpandedCompleted, which resizes the container from the shift the first call
 * stored. Songs chosen in the daily row or a topic end in onSongItemSelect. A change of language
 * or of the player's songs discards the list and builds it again.
 */
#include "home/HomeLayer.h"

#include "app/CPlatformDelegate.h"
#include "app/Names.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "data/TopicManager.h"
#include "game/GameSceneLauncher.h"
#include "home/AddSongItem.h"
#include "home/HomeDailyTaskItem.h"
#include "home/LevelDialog.h"
#include "home/MySongs.h"
#include "home/PurchaseDialog.h"
#include "home/SongListItem.h"
#include "home/TopicListItem.h"
#include "home/UnlockSongsDialog.h"
#include "language/MultiLangLabelTTF.h"
#include "song/SongManager.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/base/Integer.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/ui/ScrollView.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr float kItemWidthShare = 0.92f;
constexpr float kUnreadableFontSize = 34.0f;
// A deeper pink than the rows' texts, readable on the light background.
const stagekit::Color3B kUnreadableColour(214, 76, 140);

// Adds (or, below 0, takes) diamonds, stored first, then tells the top bar.
void changeDiamonds(int amount) {
    GameData* data = GameData::getInstance();
    // The sum is made in long long because an int could overflow: with INT_MAX - 5 stored, adding
    // 10 stores INT_MAX.
    const long long sum = static_cast<long long>(data->getDiamondNum()) + amount;
    data->setDiamondNum(static_cast<int>(std::min<long long>(sum, INT_MAX)));
    stagekit::NotificationCenter::getInstance()->postNotification(
        names::kUpdateAniNotification, stagekit::Integer::create(amount));
}

// The dialog becomes a child of the running scene, not of the scrolled list, under a name by which
// HomeScene's Back key can find it. With a null dialog or no running scene nothing happens.
void addToRunningScene(stagekit::Node* dialog, const char* name) {
    stagekit::Scene* scene = stagekit::Director::getInstance()->getRunningScene();
    if (dialog && scene)
        scene->addChild(dialog, names::kDialogZOrder, name);
}

void playSong(SongRecordModel* record) {
    if (!record)
        return;
    // pushGameScene takes no song, so the chosen one has to be loaded before the call.
    SongManager::getInstance()->loadSong(record->getID());
    pushGameScene();
}

// The level-up dialog's reward: the level's diamonds, then the songs it unlocks.
void grantLevelReward() {
    SongManager::getInstance()->playEffect("audio/unlock.mp3");
    const int level = GameData::getInstance()->getLevelNum();
    // Level 2 earns 10 diamonds, level 5 earns 40. The level comes from the stored data, so it
    // must already be the new one when the dialog's callback runs.
    changeDiamonds(10 * level - 10);
    if (SongRecordManager::getInstance()->getUnlockSongs(level).empty())
        return;
    UnlockSongsDialog* dialog = UnlockSongsDialog::create(level);
    if (dialog)
        dialog->setSongSelectCallback(
            [](stagekit::Ref*, SongRecordModel* record) { playSong(record); });
    addToRunningScene(dialog, names::kLevelDialog);
}

} // namespace

void HomeLayer::initView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    _viewHeight = win.height - kTopBarHeight;
    const float itemWidth = win.width * kItemWidthShare;

    _dailyTaskItem = HomeDailyTaskItem::create(stagekit::Size(itemWidth, kTaskItemHeight));
    if (_dailyTaskItem) {
        _dailyTaskItem->setTag(0);
        _dailyTaskItem->setPositionX(win.width / 2);
        _dailyTaskItem->setOnSongSelectCallback(
            [this](stagekit::Ref* sender, SongRecordModel* record) {
                onSongItemSelect(sender, record);
            });
        _dailyTaskItem->setOnRewardedLevelUpCallback(
            [this](stagekit::Ref* sender) { onLevelUp(sender); });
        _items.push_back(_dailyTaskItem);
    }
    // The sum grows by one row height plus one gap for each row. With a readable catalogue and
    // three topics it becomes 186 for this row, 3 * 242, 242 for the player's own topic, 186 for
    // the add row and 186 of bottom room: 1526.
    _contentHeight += kTaskItemHeight + kItemGap;

    // Without a song list every topic is empty: the list says why at its top.
    if (!SongManager::getInstance()->getIsCatalogueReadable()) {
        _unreadableLabel = MultiLangLabelTTF::create(
            "song_list_unreadable", kUnreadableFontSize, stagekit::Size(itemWidth, 0),
            stagekit::TextHAlignment::CENTER, stagekit::TextVAlignment::TOP);
        if (_unreadableLabel) {
            _unreadableLabel->setPositionX(win.width / 2);
            _unreadableLabel->setTextColor(stagekit::Color4B(kUnreadableColour, 255));
            // The label takes a place in _items, which moves the first topic's tag from 1 to 2.
            // Its height is measured, not a constant, since the text differs by language.
            _items.push_back(_unreadableLabel);
            _contentHeight += _unreadableLabel->getContentSize().height + kItemGap;
        }
    }

    TopicManager* topics = TopicManager::getInstance();
    const int count = topics->getTopicsCount();
    for (int i = 1; i <= count; ++i) {
        TopicListItem* item = TopicListItem::create(topics->getTopic(i - 1),
                                                    stagekit::Size(itemWidth, kTopicItemHeight),
                                                    stagekit::Size(itemWidth, kSongItemHeight));
        // A topic that could not be created takes no place and adds no height; the next one gets
        // the tag it would have had.
        if (!item)
            continue;
        // The tag is the item's place in the list, which the expansion relies on.
        item->setTag(static_cast<int>(_items.size()));
        item->setPositionX(win.width / 2);
        item->setOnTopicExpandCallback(
            [this](stagekit::Ref* sender, float duration) { onTopicExpanded(sender, duration); });
        item->setOnTopicExpandCompletedCallback(
            [this](stagekit::Ref* sender) { onTopicExpandedCompleted(sender); });
        item->setOnSongSelectCallback([this](stagekit::Ref* sender, SongRecordModel* record) {
            onSongItemSelect(sender, record);
        });
        item->setOnRelocalisedCallback([this] { shareDescriptionSize(); });
        _items.push_back(item);
        _topicItems.push_back(item);
        _contentHeight += kTopicItemHeight + kItemGap;
    }
    // Comes before shareDescriptionSize so that the player's own topic takes part in the common
    // size, and before the container height, which needs the finished sum.
    addMySongsRows(itemWidth);
    _contentHeight += kBottomRoom;
    shareDescriptionSize();

    const float containerHeight = std::max(_contentHeight, _viewHeight);
    _scrollView = stagekit::ScrollView::create(stagekit::Size(win.width, _viewHeight));
    _scrollView->setDirection(stagekit::ScrollView::Direction::VERTICAL);
    _scrollView->setContentSize(stagekit::Size(win.width, containerHeight));
    addChild(_scrollView);

    // From the container's top: a short list sits at the top of the view with an offset the
    // scroll view keeps, so the first touch does not drop it to the bottom.
    float y = containerHeight;
    for (stagekit::Node* item : _items) {
        const float height = item->getContentSize().height;
        // Rows are placed by their centres, so half the height is taken before and half after. In
        // a container 1526 high the daily row lands at 1526 - 84 - 18 = 1424 and leaves y at 1340
        // for the next row.
        y -= height / 2 + kItemGap;
        item->setPositionY(y);
        _scrollView->addChild(item);
        y -= height / 2;
    }
    // With a view of 1000 and a container of 1526 the offset is -526, which shows the top end; a
    // container as high as the view gives 0.
    _scrollView->setContentOffset(stagekit::Vec2(0, _viewHeight - containerHeight));
}

HomeLayer::HomeLayer() {
    // The player's songs changed, or the texts of the topic built in code: the list again.
    auto rebuild = [this](stagekit::Ref*) {
        // The rebuild is scheduled, not run inside the notification, because it removes rows that
        // may still be in the middle of a call. Both notifications use the same key.
        scheduleOnce([this](float) { rebuildList(); }, 0.0f, "my_songs");
    };
    stagekit::NotificationCenter* centre = stagekit::NotificationCenter::getInstance();
    centre->addObserver(this, rebuild, MySongs::kChangedNotification);
    centre->addObserver(this, rebuild, names::kLanguageNotification);
}

HomeLayer::~HomeLayer() {
    stagekit::NotificationCenter* centre = stagekit::NotificationCenter::getInstance();
    centre->removeObserver(this, MySongs::kChangedNotification);
    centre->removeObserver(this, names::kLanguageNotification);
}

// After the package's topics: the player's own songs as a topic, then the row that adds one.
void HomeLayer::addMySongsRows(float itemWidth) {
    const float centreX = stagekit::Director::getInstance()->getWinSize().width / 2;
    TopicListItem* mine =
        TopicListItem::create(MySongs::makeTopic(), stagekit::Size(itemWidth, kTopicItemHeight),
                              stagekit::Size(itemWidth, kSongItemHeight));
    if (mine) {
        // Tagged by its place like the other topics: onTopicExpanded counts from the tag to find
        // the rows below, here just the add row.
        mine->setTag(static_cast<int>(_items.size()));
        mine->setPositionX(centreX);
        mine->setOnTopicExpandCallback(
            [this](stagekit::Ref* sender, float duration) { onTopicExpanded(sender, duration); });
        mine->setOnTopicExpandCompletedCallback(
            [this](stagekit::Ref* sender) { onTopicExpandedCompleted(sender); });
        mine->setOnSongSelectCallback([this](stagekit::Ref* sender, SongRecordModel* record) {
            onSongItemSelect(sender, record);
        });
        _items.push_back(mine);
        _topicItems.push_back(mine);
        _mySongsItem = mine;
        _contentHeight += kTopicItemHeight + kItemGap;
    }
    _addSongItem = AddSongItem::create(stagekit::Size(itemWidth, kSongItemHeight));
    if (_addSongItem) {
        _addSongItem->setTag(static_cast<int>(_items.size()));
        _addSongItem->setPositionX(centreX);
        _items.push_back(_addSongItem);
        _contentHeight += kSongItemHeight + kItemGap;
    }
}

void HomeLayer::rebuildList() {
    // _pendingShifts holds plain pointers to the rows, so it is emptied while they still exist,
    // before the scroll view that holds them goes.
    finishShifts();
    if (_scrollView)
        _scrollView->removeFromParent();
    _scrollView = nullptr;
    _dailyTaskItem = nullptr;
    _mySongsItem = nullptr;
    _addSongItem = nullptr;
    _items.clear();
    _topicItems.clear();
    // initView adds to this sum instead of setting it, so a leftover value would make the new list
    // too high.
    _contentHeight = 0.0f;
    _lastShift = 0.0f;
    initView();
}

void HomeLayer::shareDescriptionSize() {
    // The size the longest description needs, for every topic: rows that look alike.
    float common = TopicListItem::kDescriptionFontSize;
    // The first pass fits each description from the full size and keeps the smallest result, the
    // second applies it to all: rows that fit at 30, 24 and 27 all get 24. Starting from the full
    // size each time lets the texts grow again after a change to a shorter language.
    for (TopicListItem* item : _topicItems)
        common = std::min(common, item->fitDescription(TopicListItem::kDescriptionFontSize));
    for (TopicListItem* item : _topicItems)
        item->fitDescription(common);
}

void HomeLayer::updateView() {
    for (TopicListItem* item : _topicItems)
        item->updateView();
}

void HomeLayer::onTopicExpanded(stagekit::Ref* sender, float duration) {
    auto* topic = dynamic_cast<TopicListItem*>(sender);
    if (!topic)
        return;
    const float height = topic->getExpandedSongListHeight();
    // y grows upwards, so unfolding a song list 300 high gives -300 and folding it gives 300. The
    // topic must already report its new state here. The value is kept for
    // onTopicExpandedCompleted.
    _lastShift = topic->getIsExpanded() ? -height : height;
    // The targets below start from the current positions, so an earlier slide has to land first; a
    // row caught midway would stay off by the rest of that slide.
    finishShifts();
    // Starts one past the topic, which itself stays put. The max keeps a negative tag from
    // becoming a huge index.
    for (std::size_t i = static_cast<std::size_t>(std::max(topic->getTag(), 0)) + 1;
         i < _items.size(); ++i) {
        stagekit::Node* item = _items[i];
        const float target = item->getPositionY() + _lastShift;
        stagekit::Action* move =
            stagekit::MoveTo::create(duration, stagekit::Vec2(item->getPositionX(), target));
        move->setTag(kShiftActionTag);
        item->runAction(move);
        _pendingShifts.emplace_back(item, target);
    }
}

void HomeLayer::finishShifts() {
    for (const auto& [item, target] : _pendingShifts) {
        item->stopActionByTag(kShiftActionTag);
        item->setPositionY(target);
    }
    _pendingShifts.clear();
}

void HomeLayer::onTopicExpandedCompleted(stagekit::Ref*) {
    // The topic's own slide may end in the frame before the rows' moves do.
    finishShifts();
    const float a = _viewHeight;
    const float b = _contentHeight;
    const float c = _lastShift;
    const float next = b - c;
    // d is the part of the shift that changes the container's height. Positions count from the
    // container's bottom, so the rows move by -d and the offset by d, which cancel out on screen.
    // With both heights above the view, d is the whole shift. Unfolding from 900 to 1200 in a view
    // of 1000 makes the container only 200 higher, so d is -200; folding back gives 200. If both
    // heights are below the view, the container keeps its size and d is 0.
    float d = c;
    if (b < a && next < a)
        d = 0.0f;
    else if (b < a && next > a)
        d = a - next;
    else if (b > a && next < a)
        d = b - a;

    _contentHeight = next;
    const float width = _scrollView->getContentSize().width;
    _scrollView->setContentSize(stagekit::Size(width, std::max(next, a)));
    for (stagekit::Node* item : _items)
        item->setPositionY(item->getPositionY() - d);
    const stagekit::Vec2 offset = _scrollView->getContentOffset();
    _scrollView->setContentOffset(stagekit::Vec2(0, offset.y + d));
}

void HomeLayer::onSongItemSelect(stagekit::Ref* sender, SongRecordModel* record) {
    if (!record)
        return;
    SongManager* songs = SongManager::getInstance();
    if (record->isAvailableForPlay()) {
        songs->playClickEffect();
        playSong(record);
        return;
    }
    const int price = record->getUnlockVal();
    // A balance equal to the price is enough. Buying only unlocks the song; it takes another tap
    // to play it. Any other kind of lock, or too few diamonds, falls through to the purchase
    // dialog.
    if (record->getUnlockType() == SONG_UNLOCK_DIAMOND &&
        GameData::getInstance()->getDiamondNum() >= price) {
        GameData::getInstance()->setDiamondNum(GameData::getInstance()->getDiamondNum() - price);
        SongRecordManager::getInstance()->saveUnlock(record->getID(), true);
        songs->playEffect("audio/use_coin.mp3");
        stagekit::NotificationCenter::getInstance()->postNotification(
            names::kUpdateAniNotification, stagekit::Integer::create(-price));
        // The sender may also be the daily task row; the cast then gives null and no row is
        // redrawn here.
        if (auto* item = dynamic_cast<SongListItem*>(sender))
            item->updateRecord(record, 0);
        return;
    }
    addToRunningScene(PurchaseDialog::create(), names::kPurchaseDialog);
}

void HomeLayer::onLevelUp(stagekit::Ref*) {
    LevelDialog* dialog = LevelDialog::create(LEVEL_DIALOG_LEVEL_UP);
    if (dialog)
        dialog->setOnRewardRecievedCallback([](stagekit::Ref*) { grantLevelReward(); });
    addToRunningScene(dialog, names::kLevelDialog);
    SongManager::getInstance()->playEffect("audio/leveup.mp3");
    char event[32];
    // Level 7 gives "level_07_upgrade". Even the longest int needs 26 bytes with the terminator,
    // so the buffer holds any level.
    std::snprintf(event, sizeof(event), "level_%02d_upgrade",
                  GameData::getInstance()->getLevelNum());
    CPlatformDelegate::getInstance()->doEventByName(event);
}
