/*
 * Shows the songs as a table under a switch between three rankings, and acts on a tap by starting,
 * selling or unlocking a song. The ranking is stored in GameData; initLevelItems counts its songs
 * and reloads the table, and onCellProcess then fills each cell with the record that recordAt
 * finds for its index. Both go by the same stored ranking, so it must be saved before a reload.
 * The table holds one cell more than there are songs, as a spacer at the end. Unlocks are saved
 * first and the rows refreshed after; a video's callback may outlive the layer and checks a shared
 * flag.
 */
#include "home/SongLayer.h"

#include "app/CAdsDelegate.h"
#include "app/CPlatformDelegate.h"
#include "app/Names.h"
#include "data/GameData.h"
#include "data/SongRecordManager.h"
#include "data/SongRecordModel.h"
#include "game/GameSceneLauncher.h"
#include "guilib/Classes/gui/lumUITableView.h"
#include "home/PurchaseDialog.h"
#include "home/SongListItem.h"
#include "home/TopLevelLayer.h"
#include "language/CStrinCfg.h"
#include "language/MultiLangLabelTTF.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/base/Integer.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Scene.h"
#include "stagekit/ui/TableView.h"

#include <algorithm>

namespace {

const char* const kCoinEffect = "audio/use_coin.mp3";
constexpr float kRankControlTopGap = 105.0f;
constexpr float kTableGap = 8.0f;
constexpr float kUnreadableFontSize = 34.0f;
// A deeper pink than the rows' texts, readable on the light background.
const stagekit::Color3B kUnreadableColour(214, 76, 140);
constexpr float kUnreadableTopGap = 60.0f;
constexpr float kItemWidthFactor = 0.92f;
// The empty last cell gives room above the bottom menu.
constexpr float kSpacerWidthFactor = 0.925f;
constexpr float kSpacerHeightFactor = 0.156f;
constexpr float kEmptyNoteSize = 30.0f;
constexpr float kEmptyNoteWidthFactor = 0.8f;
constexpr float kEmptyNoteTopGap = 80.0f;
const stagekit::Color3B kEmptyNoteColour(253, 113, 162);

// The video bridge keeps one pending outcome; these clear what a song unlock left there.
void clearVideoCallbacks() {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    ads->setViewedCallback(nullptr);
    ads->setCanceledCallback(nullptr);
}

} // namespace

SongLayer::SongLayer() : _alive(std::make_shared<bool>(true)) {}

SongLayer::~SongLayer() {
    *_alive = false;
}

// Works down from the top edge: the ranking switch, a gap, then the table over the rest of the
// height. With a height of 960 and a switch 60 high, the switch ends at 960 - 105 - 60 = 795 and
// the table starts at 787.
void SongLayer::initView() {
    const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
    const float W = win.width;
    const float H = win.height;
    _itemSize = stagekit::Size(W * kItemWidthFactor, kItemHeight);

    float switchBottom = H - kRankControlTopGap;
    _rankControl = TabRankControl::create(getRankType());
    // If the switch can't be made, its height isn't taken off and the table moves up into its
    // place.
    if (_rankControl) {
        _rankControl->setAnchorPoint(stagekit::Vec2(0.5f, 1.0f));
        _rankControl->setPosition(W / 2, H - kRankControlTopGap);
        _rankControl->setTabRankSelectCallback(
            [this](stagekit::Ref* sender, SONG_RANK_TYPE type) { onRankTypeSelect(sender, type); });
        addChild(_rankControl, 1);
        switchBottom -= _rankControl->getContentSize().height;
    }

    const float y0 = switchBottom - kTableGap;
    // A cell is taller than the song row by kCellGap. The row is centred in it, so half the gap
    // shows above and half below.
    _table = lumUITableView::create(stagekit::Size(W, y0),
                                    stagekit::Size(W, kItemHeight + kCellGap), true);
    if (!_table)
        return;
    _table->setAnchorPoint(stagekit::Vec2(0.5f, 1.0f));
    _table->setPosition(W / 2, y0);
    // Has to be set before initLevelItems loads the table, because this callback is what fills the
    // cells.
    _table->setCellProcessCallback([this](lumUITableView* table) { onCellProcess(table); });
    addChild(_table);

    // Without a song list the empty table says why.
    if (!SongManager::getInstance()->getIsCatalogueReadable()) {
        _unreadableLabel = MultiLangLabelTTF::create(
            "song_list_unreadable", kUnreadableFontSize, stagekit::Size(W * kItemWidthFactor, 0),
            stagekit::TextHAlignment::CENTER, stagekit::TextVAlignment::TOP);
        if (_unreadableLabel) {
            _unreadableLabel->setAnchorPoint(stagekit::Vec2(0.5f, 1.0f));
            _unreadableLabel->setTextColor(stagekit::Color4B(kUnreadableColour, 255));
            _unreadableLabel->setPosition(W / 2, y0 - kUnreadableTopGap);
            addChild(_unreadableLabel, 1);
        }
    }

    // What an empty list of liked songs is for, in the list's place for as long as it is empty.
    _emptyNote = stagekit::Label::createWithTTF(
        getLocalString("tips_no_song_marked"),
        MultiLanguageManager::getInstance()->getLanguageFont(), kEmptyNoteSize,
        stagekit::Size(W * kEmptyNoteWidthFactor, 0.0f), stagekit::TextHAlignment::CENTER);
    if (_emptyNote) {
        _emptyNote->setAnchorPoint(stagekit::Vec2(0.5f, 1.0f));
        _emptyNote->setPosition(W / 2, y0 - kEmptyNoteTopGap);
        _emptyNote->setTextColor(stagekit::Color4B(kEmptyNoteColour, 255));
        // Hidden until initLevelItems has counted the songs and decides whether to show it.
        _emptyNote->setVisible(false);
        addChild(_emptyNote, 1);
    }

    initLevelItems();
}

// Looks the song up in the list by level, switches to that ranking if needed and scrolls to the
// row. A missing table or an unknown ID gives false before anything is changed.
bool SongLayer::scrollToSong(int songID) {
    if (!_table)
        return false;
    const auto& records = SongRecordManager::getInstance()->getRecords();
    std::size_t index = 0;
    while (index < records.size() && records.at(index)->getID() != songID)
        ++index;
    if (index == records.size())
        return false;
    if (getRankType() != SONG_RANK_LEVEL) {
        GameData::getInstance()->setLevelRankType(SONG_RANK_LEVEL);
        if (_rankControl)
            _rankControl->updateRankType(SONG_RANK_LEVEL);
    }
    // Runs even if the ranking was already right, so the table's size and count are up to date
    // before the offsets are read.
    initLevelItems();
    stagekit::TableView* view = _table->getTableView();
    const float rowHeight = _table->getCellSize().height;
    // The smallest offset shows the top of the list, and each row further down adds one row
    // height. With a top of -1000 and rows of 100, index 3 gives -700; index 12 would give 200 and
    // is held at the largest offset, say 0, so the list doesn't scroll past its end.
    const float top = view->minContainerOffset().y;
    const float y =
        std::min(top + static_cast<float>(index) * rowHeight, view->maxContainerOffset().y);
    view->setContentOffset(stagekit::Vec2(view->getContentOffset().x, y));
    return true;
}

// A stored number that is neither of the other two rankings counts as the level ranking, so the
// switches on this result meet just the three values they handle.
SONG_RANK_TYPE SongLayer::getRankType() const {
    const int stored = GameData::getInstance()->getLevelRankType();
    return stored == SONG_RANK_HOT || stored == SONG_RANK_FAVOURITE
               ? static_cast<SONG_RANK_TYPE>(stored)
               : SONG_RANK_LEVEL;
}

void SongLayer::updateView() {
    refreshRows();
}

// Redraws the rows without counting again, which is enough when a song's state changed but not the
// list. initLevelItems sets a count of at least one, so a lower one means the table was never
// filled.
void SongLayer::refreshRows() {
    if (_table && _table->m_cellCount >= 1)
        _table->refreshTable();
}

// Recounts the chosen ranking and reloads the table. Call it whenever the ranking or the number of
// songs in it may have changed.
void SongLayer::initLevelItems() {
    if (!_table)
        return;
    SongRecordManager* records = SongRecordManager::getInstance();
    int rows = 0;
    switch (getRankType()) {
    case SONG_RANK_LEVEL:
        rows = records->getRecordCount();
        break;
    case SONG_RANK_HOT:
        rows = records->getHotRecordCount();
        break;
    case SONG_RANK_FAVOURITE:
        // Rebuilt from scratch in the order of the records. Between two rebuilds the list stays as
        // it is, so a song whose like is taken back keeps its row until then.
        _favouriteList.clear();
        _favouriteList.reserve(
            static_cast<std::size_t>(SongManager::getInstance()->getSongCount()));
        for (SongRecordModel* record : records->getRecords()) {
            // Tested before adding, so the list stops at exactly kMaxRecords songs.
            if (getFavouriteCount() >= SongRecordManager::kMaxRecords)
                break;
            if (record->getIsLiked())
                _favouriteList.pushBack(record);
        }
        rows = getFavouriteCount();
        if (rows == 0)
            CPlatformDelegate::getInstance()->doAlert(getLocalString("tips_no_song_marked"));
        break;
    }
    if (_emptyNote) {
        // Text and font are set on each run, not just at creation, so the note follows a change of
        // language.
        _emptyNote->setString(getLocalString("tips_no_song_marked"));
        _emptyNote->setSystemFontName(MultiLanguageManager::getInstance()->getLanguageFont());
        _emptyNote->setVisible(getRankType() == SONG_RANK_FAVOURITE && rows == 0);
    }
    // The extra one is the spacer: 12 songs make 13 cells with the spacer at index 12, and an
    // empty list still has one cell.
    _table->m_cellCount = static_cast<unsigned int>(rows) + 1;
    _table->reloadData();
}

void SongLayer::onRankTypeSelect(stagekit::Ref*, SONG_RANK_TYPE type) {
    // Stored first, because initLevelItems asks getRankType, which reads it back from there.
    GameData::getInstance()->setLevelRankType(type);
    initLevelItems();
}

// Each ranking checks the index against its own list, so an index past the end gives null, and
// onCellProcess then leaves the cell empty.
SongRecordModel* SongLayer::recordAt(unsigned int index) const {
    SongRecordManager* records = SongRecordManager::getInstance();
    switch (getRankType()) {
    case SONG_RANK_LEVEL:
        return index < records->getRecords().size() ? records->getRecords().at(index) : nullptr;
    case SONG_RANK_HOT:
        return index < records->getHotRecords().size() ? records->getHotRecords().at(index)
                                                       : nullptr;
    case SONG_RANK_FAVOURITE:
        return index < _favouriteList.size() ? _favouriteList.at(index) : nullptr;
    }
    return nullptr;
}

// Fills the cell for the table's current index. The table offers an old cell for reuse or none, in
// which case one is added. Whatever a cell shows hangs under a single child named kContentName,
// and its tag tells a song row from the spacer, so a reused cell can be updated, emptied or
// refilled.
void SongLayer::onCellProcess(lumUITableView* table) {
    stagekit::TableViewCell* cell = table->getCurrentCell();
    const bool isNew = !cell;
    if (isNew)
        cell = table->addCell();
    if (!cell)
        return;
    const unsigned int index = table->m_currentIndex;
    const stagekit::Size cellSize = table->getCellSize();
    const stagekit::Vec2 centre(cellSize.width / 2, cellSize.height / 2);

    // Written with index + 1 because the count is unsigned: subtracting one from a count of zero
    // would wrap around to a huge number.
    if (index + 1 >= table->m_cellCount) {
        // The spacer draws nothing, so a reused cell just has to lose its old content to look the
        // same.
        if (!isNew) {
            cell->removeChildByName(kContentName);
            return;
        }
        const stagekit::Size win = stagekit::Director::getInstance()->getWinSize();
        stagekit::Node* spacer = stagekit::Node::create();
        spacer->setContentSize(
            stagekit::Size(win.width * kSpacerWidthFactor, win.height * kSpacerHeightFactor));
        spacer->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        spacer->setPosition(centre);
        spacer->setTag(kSpacerTag);
        spacer->setName(kContentName);
        cell->addChild(spacer);
        return;
    }

    SongRecordModel* record = recordAt(index);
    stagekit::Node* content = cell->getChildByName(kContentName);
    if (!record) {
        // A reused cell must not keep showing the song of its last index.
        if (content)
            cell->removeChild(content);
        return;
    }
    // The cheap way for a reused cell: the row stays and takes on another record. The number shown
    // starts at 1, so index 0 becomes 1.
    if (content && content->getTag() == kSongItemTag) {
        if (auto* item = dynamic_cast<SongListItem*>(content)) {
            item->updateRecord(record, static_cast<int>(index) + 1);
            return;
        }
    }
    // Reached with content that isn't a song row, such as the spacer of a cell that was last at
    // the end of the list.
    if (content)
        cell->removeChild(content);

    SongListItem* item = SongListItem::create(record, _itemSize, static_cast<int>(index) + 1, true);
    if (!item)
        return;
    item->setTag(kSongItemTag);
    item->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    item->setPosition(centre);
    // The record comes in as an argument and isn't captured here, since updateRecord may later
    // give this same row another song.
    item->setSongSelectCallback([this](stagekit::Ref* sender, SongRecordModel* chosen) {
        onSongItemSelect(sender, chosen);
    });
    item->setName(kContentName);
    cell->addChild(item);
}

void SongLayer::onSongItemSelect(stagekit::Ref*, SongRecordModel* record) {
    // A finger dragging the list is scrolling it, not choosing a song.
    if (!record || (_table && _table->getTableView()->isTouchMoved()))
        return;
    // A playable song starts whatever its unlock type; the type matters just for songs still
    // locked.
    if (record->isAvailableForPlay()) {
        startSongPlay(record->getID());
        return;
    }
    switch (record->getUnlockType()) {
    case SONG_UNLOCK_DIAMOND:
        buySong(record);
        break;
    case SONG_UNLOCK_VIDEO:
        watchVideoFor(record);
        break;
    case SONG_UNLOCK_LEVEL: // the row shows the level instead of a button
    case SONG_UNLOCK_FREE:
        break;
    }
}

// Having exactly the price is enough: 100 diamonds buy a song of 100 and leave 0. With fewer, the
// purchase dialog opens, and neither the diamonds nor the song change.
void SongLayer::buySong(SongRecordModel* record) {
    GameData* data = GameData::getInstance();
    const int price = record->getUnlockVal();
    if (data->getDiamondNum() < price) {
        PurchaseDialog* dialog = PurchaseDialog::create();
        stagekit::Scene* scene = stagekit::Director::getInstance()->getRunningScene();
        if (dialog && scene) {
            dialog->setName(names::kPurchaseDialog);
            scene->addChild(dialog, names::kDialogZOrder);
        }
        return;
    }
    data->setDiamondNum(data->getDiamondNum() - price);
    SongRecordManager::getInstance()->saveUnlock(record->getID(), true);
    SongManager::getInstance()->playEffect(kCoinEffect);
    // The amount is negative because diamonds were spent; the video rewards post theirs as a
    // positive number.
    stagekit::NotificationCenter::getInstance()->postNotification(
        names::kUpdateAniNotification, stagekit::Integer::create(-price));
    // Comes after saveUnlock, so the rows are redrawn with the song already open.
    refreshRows();
}

void SongLayer::watchVideoFor(SongRecordModel* record) {
    CAdsDelegate* ads = CAdsDelegate::getInstance();
    // Checked before the song is noted or a callback set, so a missing video leaves no trace of
    // this tap.
    if (!ads->isRewardedAdLoaded()) {
        CPlatformDelegate::getInstance()->doAlert(getLocalString("tips_no_ads"));
        return;
    }
    // Kept twice: the member serves onVideoAdsViewCallback while the layer lives, the local copy
    // goes into the callback for when the layer, and the member with it, is gone.
    _videoSongID = record->getID();
    const int songID = _videoSongID;
    std::shared_ptr<bool> alive = _alive;
    ads->setViewedCallback([this, alive, songID] {
        if (*alive) {
            onVideoAdsViewCallback();
            return;
        }
        // The unlock is the player's whatever became of the list.
        clearVideoCallbacks();
        SongRecordManager::getInstance()->saveUnlock(songID, true);
    });
    // A video closed before its end unlocks nothing, now or with a later video.
    ads->setCanceledCallback(clearVideoCallbacks);
    // Comes after both callbacks are set, so that either outcome of the video finds its handler.
    ads->showReardedAd();
}

void SongLayer::onVideoAdsViewCallback() {
    clearVideoCallbacks();
    // Saved at once and not in the timer, so the unlock doesn't depend on the layer still being
    // there when the delay is over.
    SongRecordManager::getInstance()->saveUnlock(_videoSongID, true);
    // While the scene is active, the sound and the redraw wait together for kVideoRewardDelay.
    // Otherwise the sound plays right away and no redraw is started here.
    if (CAdsDelegate::getInstance()->getIsCurrentSceneActive())
        scheduleOnce([this](float dt) { afterVideoAdsViewed(dt); }, kVideoRewardDelay,
                     kVideoRewardKey);
    else
        SongManager::getInstance()->playEffect(kCoinEffect);
}

// The unlock is already stored by now; this adds the sound and redraws the rows so that they show
// it.
void SongLayer::afterVideoAdsViewed(float) {
    SongManager::getInstance()->playEffect(kCoinEffect);
    refreshRows();
}

void SongLayer::startSongPlay(int songID) {
    SongManager::getInstance()->playClickEffect();
    // The song is loaded before the game scene is pushed, so the scene starts with the chosen song
    // in place.
    SongManager::getInstance()->loadSong(songID);
    pushGameScene();
}
