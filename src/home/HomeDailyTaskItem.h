#pragma once

#include "stagekit/nodes/Sprite.h"

#include <functional>
#include <vector>

namespace stagekit {
class Label;
}

class DailyTaskModel;
class MySprite;
class SongRecordModel;

// The first row of the home tab: today's task ladder as markers on a track, the current
// task's name and rewards, and one button that plays (a suggested song towards the task) or
// gets (every finished task's rewards at once). When every task is done and collected it says
// so and shows no button. It redraws at creation, when the tasks change ("task") and after
// its get button; it follows language changes for its whole life.
class HomeDailyTaskItem : public stagekit::Sprite {
public:
    using SongSelectCallback = std::function<void(stagekit::Ref* sender, SongRecordModel* record)>;
    using LevelUpCallback = std::function<void(stagekit::Ref* sender)>;

    static constexpr float kTrackLength = 460.0f;

    static HomeDailyTaskItem* create(const stagekit::Size& size);
    ~HomeDailyTaskItem() override;

    bool init() override;

    virtual DailyTaskModel* getCurrentTask() const { return _currentTask; }
    virtual void setCurrentTask(DailyTaskModel* task) { _currentTask = task; }
    virtual int getDiamondRewarded() const { return _diamondRewarded; }
    virtual void setDiamondRewarded(int diamonds) { _diamondRewarded = diamonds; }
    virtual int getXPRewarded() const { return _XPRewarded; }
    virtual void setXPRewarded(int xp) { _XPRewarded = xp; }

    // Recomputes the current task and its rewards and redraws the row.
    void updateView();
    // Plays a song not played today, through the song-select callback.
    void onPlayCallback(stagekit::Ref* sender);
    // Grants the pending rewards of every finished task.
    void onGetCallback(stagekit::Ref* sender);
    void onDailyTaskNotified();

    // Runs with this row and the suggested song; the owner starts it.
    void setOnSongSelectCallback(const SongSelectCallback& callback) {
        _songSelectCallback = callback;
    }
    // Runs when collected experience raised the level, before the top bar hears of the rewards.
    void setOnRewardedLevelUpCallback(const LevelUpCallback& callback) {
        _levelUpCallback = callback;
    }

    // The distance between two markers along the track.
    float getStep() const { return _step; }
    const std::vector<stagekit::Sprite*>& getMarkers() const { return _markers; }
    stagekit::Sprite* getTrack() const { return _track; }
    stagekit::Sprite* getProgressFill() const { return _progressFill; }
    stagekit::Label* getNameLabel() const { return _nameLabel; }
    stagekit::Sprite* getXPIcon() const { return _xpIcon; }
    stagekit::Label* getXPLabel() const { return _xpLabel; }
    stagekit::Sprite* getDiamondIcon() const { return _diamondIcon; }
    stagekit::Label* getDiamondLabel() const { return _diamondLabel; }
    MySprite* getPlayButton() const { return _playButton; }
    MySprite* getGetButton() const { return _getButton; }
    stagekit::Label* getPlayLabel() const { return _playLabel; }
    stagekit::Label* getGetLabel() const { return _getLabel; }

protected:
    HomeDailyTaskItem();

private:
    void initView();
    // A button on the row's right with its centred label.
    MySprite* addButton(const std::function<void(stagekit::Ref*)>& callback, float y,
                        const char* textKey, stagekit::Label*& label);
    void showTaskName();
    void relocalise();

    DailyTaskModel* _currentTask = nullptr; // owned by the task manager, which lives on
    int _diamondRewarded = 0;
    int _XPRewarded = 0;
    float _step = 0.0f;
    SongSelectCallback _songSelectCallback;
    LevelUpCallback _levelUpCallback;
    // Children.
    std::vector<stagekit::Sprite*> _markers;
    stagekit::Sprite* _track = nullptr;
    stagekit::Sprite* _progressFill = nullptr;
    stagekit::Label* _nameLabel = nullptr;
    stagekit::Sprite* _xpIcon = nullptr;
    stagekit::Label* _xpLabel = nullptr;
    stagekit::Sprite* _diamondIcon = nullptr;
    stagekit::Label* _diamondLabel = nullptr;
    MySprite* _playButton = nullptr;
    MySprite* _getButton = nullptr;
    stagekit::Label* _playLabel = nullptr;
    stagekit::Label* _getLabel = nullptr;
};
