#pragma once

#include "data/SongRecordModel.h"
#include "guilib/Classes/gui/BaseLayer.h"
#include "home/TabRankControl.h"
#include "stagekit/base/Vector.h"

#include <memory>

class lumUITableView;
namespace stagekit {
class Label;
}

// The song tab: a list of song rows under a three-way filter (all songs, hot songs, liked
// songs), opening on the filter chosen last. A row's button starts a playable song, buys a
// diamond song when the player can pay (else the diamond dialog opens), or unlocks a video
// song once a rewarded video was watched to its end. A row's heart does not change the rows
// until the filter is chosen again.
class SongLayer : public BaseLayer {
public:
    static constexpr float kItemHeight = 167.0f;
    static constexpr float kCellGap = 15.0f;
    // The tag of a cell's song row, and of the empty node of the last cell.
    static constexpr int kSongItemTag = 1;
    static constexpr int kSpacerTag = 2;
    static constexpr const char* kContentName = "content";
    static constexpr float kVideoRewardDelay = 1.0f;
    static constexpr const char* kVideoRewardKey = "video_unlock";

    STAGEKIT_CREATE_FUNC(SongLayer)
    ~SongLayer() override;

    void initView() override;

    // Shows the songs' current state in the rows shown; the home scene calls it when it is
    // back on stage.
    void updateView();
    // The rows of the current filter, reloaded.
    void initLevelItems();
    void onRankTypeSelect(stagekit::Ref* sender, SONG_RANK_TYPE type);
    void onCellProcess(lumUITableView* table);
    void onSongItemSelect(stagekit::Ref* sender, SongRecordModel* record);
    // Makes the song current and pushes a new game scene.
    void startSongPlay(int songID);
    // The rewarded video of a video song was watched to its end.
    void onVideoAdsViewCallback();
    void afterVideoAdsViewed(float dt);

    // The filter the rows follow: the stored one, or all songs when the stored value is none.
    SONG_RANK_TYPE getRankType() const;
    const stagekit::Size& getItemSize() const { return _itemSize; }
    TabRankControl* getRankControl() const { return _rankControl; }
    // The explanation shown while the list of liked songs is empty.
    stagekit::Label* getEmptyNote() const { return _emptyNote; }
    lumUITableView* getTable() const { return _table; }
    // Shows every song, scrolled so that the row of `songID` is at the top (or as near as the
    // list's end allows); false when no row shows that song.
    bool scrollToSong(int songID);
    // The word that the song list could not be read; null when it was.
    stagekit::Label* getUnreadableLabel() const { return _unreadableLabel; }
    int getFavouriteCount() const { return static_cast<int>(_favouriteList.size()); }
    int getVideoSongID() const { return _videoSongID; }

protected:
    SongLayer();

private:
    // The record of row `index` under the current filter, or null.
    SongRecordModel* recordAt(unsigned int index) const;
    void buySong(SongRecordModel* record);
    void watchVideoFor(SongRecordModel* record);
    void refreshRows();

    stagekit::Size _itemSize;
    TabRankControl* _rankControl = nullptr;      // a child
    stagekit::Label* _emptyNote = nullptr;       // a child
    lumUITableView* _table = nullptr;            // a child
    stagekit::Label* _unreadableLabel = nullptr; // a child, only without a song list
    // The liked records at the last filter change, in record order.
    stagekit::Vector<SongRecordModel*> _favouriteList;
    int _videoSongID = 0;
    // False once the layer is gone; the video bridge may report after that.
    std::shared_ptr<bool> _alive;
};
