#pragma once

#include "guilib/Classes/gui/BaseLayer.h"

#include <utility>
#include <vector>

namespace stagekit {
class Label;
class ScrollView;
} // namespace stagekit

class AddSongItem;
class HomeDailyTaskItem;
class SongRecordModel;
class TopicListItem;

// The home tab: the daily task row, then one row per topic, then the player's own songs as a
// topic and the row that adds one, in a vertical list under the top bar. A topic that unfolds or
// folds moves the rows below it and then resizes the list so that nothing jumps on screen. A song
// chosen here starts, is bought with diamonds, or leads to the diamond dialog; a daily task reward
// that raises the level opens the level-up dialog.
class HomeLayer : public BaseLayer {
public:
    static constexpr float kTopBarHeight = 90.0f;
    static constexpr float kTaskItemHeight = 168.0f;
    static constexpr float kTopicItemHeight = 224.0f;
    static constexpr float kSongItemHeight = 168.0f;
    // Above every row.
    static constexpr float kItemGap = 18.0f;
    // Room for the menu bar below the last row.
    static constexpr float kBottomRoom = 186.0f;
    // The action that moves a row for a topic above it.
    static constexpr int kShiftActionTag = 0x5417;

    STAGEKIT_CREATE_FUNC(HomeLayer)

    void initView() override;

    // Shows the songs' current state in every topic's rows.
    void updateView();
    // Every topic's description at the size the longest one needs.
    void shareDescriptionSize();
    // `sender` is the tapped song row, or the daily task row with its suggested song.
    void onSongItemSelect(stagekit::Ref* sender, SongRecordModel* record);
    void onLevelUp(stagekit::Ref* sender);
    // A topic started to unfold or fold.
    void onTopicExpanded(stagekit::Ref* sender, float duration);
    // A topic finished unfolding or folding.
    void onTopicExpandedCompleted(stagekit::Ref* sender);

    float getViewHeight() const { return _viewHeight; }
    float getContentHeight() const { return _contentHeight; }
    float getLastShift() const { return _lastShift; }
    stagekit::ScrollView* getScrollView() const { return _scrollView; }
    // The daily task row first, then the topics.
    const std::vector<stagekit::Node*>& getItems() const { return _items; }
    const std::vector<TopicListItem*>& getTopicItems() const { return _topicItems; }
    HomeDailyTaskItem* getDailyTaskItem() const { return _dailyTaskItem; }
    // The word that the song list could not be read; null when it was.
    stagekit::Label* getUnreadableLabel() const { return _unreadableLabel; }
    TopicListItem* getMySongsItem() const { return _mySongsItem; }
    AddSongItem* getAddSongItem() const { return _addSongItem; }

    ~HomeLayer() override;

protected:
    HomeLayer();

private:
    void addMySongsRows(float itemWidth);
    // The whole list made again (the scroll goes back to the top).
    void rebuildList();

    // Ends the rows' moves at their targets, so nothing overrides what follows.
    void finishShifts();

    float _viewHeight = 0.0f;
    float _contentHeight = 0.0f;
    float _lastShift = 0.0f;
    stagekit::ScrollView* _scrollView = nullptr; // children from here on
    HomeDailyTaskItem* _dailyTaskItem = nullptr;
    stagekit::Label* _unreadableLabel = nullptr; // in the list, only without a song list
    TopicListItem* _mySongsItem = nullptr;
    AddSongItem* _addSongItem = nullptr;
    std::vector<stagekit::Node*> _items;
    std::vector<TopicListItem*> _topicItems;
    // Rows still moving for a topic, with the height they move to.
    std::vector<std::pair<stagekit::Node*, float>> _pendingShifts;
};
