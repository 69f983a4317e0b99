#pragma once

#include "guilib/Classes/gui/DialogLayer.h"

#include <functional>
#include <vector>

namespace stagekit {
class Label;
class Sprite;
} // namespace stagekit

class lumUIProgressBar;
class MySprite;

// The two faces of the level dialog.
enum LEVEL_DIALOG_TYPE {
    // The level, the progress to the next one, its diamonds and songs; a close button.
    LEVEL_DIALOG_INFO = 0,
    // The level just reached and its diamonds; a receive button is the only way out.
    LEVEL_DIALOG_LEVEL_UP = 1,
};

// The dialog about the player's level, shown on the running scene at names::kDialogZOrder
// under names::kLevelDialog.
// The level-up face grants nothing itself: its receive button runs the reward callback, once,
// and the owner grants the diamonds.
class LevelDialog : public DialogLayer {
public:
    using RewardCallback = std::function<void(stagekit::Ref* sender)>;

    static LevelDialog* create(LEVEL_DIALOG_TYPE type);

    void initView() override;

    virtual LEVEL_DIALOG_TYPE getType() const { return _type; }
    virtual void setType(LEVEL_DIALOG_TYPE type) { _type = type; }

    void setOnRewardRecievedCallback(const RewardCallback& callback) { _rewardCallback = callback; }
    // Runs the reward callback with the dialog, then closes it 0.1 s later. Only the first
    // call counts: a second tap while the dialog closes grants nothing more.
    void onRewardRecievedCallback(stagekit::Ref* sender);

    // The diamonds the face shows: the next level's reward, or the one just reached.
    int getRewardAmount() const;

    // Parts of the view, for the owner's and tests' eyes; null when not on this face.
    stagekit::Label* getLevelLabel() const { return _levelLabel; }
    stagekit::Node* getRewardRow() const { return _rewardRow; }
    stagekit::Sprite* getRewardIcon() const { return _rewardIcon; }
    stagekit::Label* getRewardLabel() const { return _rewardLabel; }
    MySprite* getReceiveButton() const { return _receiveButton; }
    lumUIProgressBar* getProgressBar() const { return _progressBar; }
    stagekit::Label* getProgressLabel() const { return _progressLabel; }
    // The song lines: each the label beside a song icon. The level-up face has at most one,
    // "unlock_title"; the information face one title per song of the next level.
    const std::vector<stagekit::Label*>& getSongLabels() const { return _songLabels; }

protected:
    explicit LevelDialog(LEVEL_DIALOG_TYPE type) : _type(type) {}

private:
    void initCommonView();
    void initLevelUpView();
    void initInfoView();
    // A song icon at (30, y) and the text to its right.
    void addSongLine(const std::string& text, float y);

    LEVEL_DIALOG_TYPE _type;
    RewardCallback _rewardCallback;
    bool _isRewardRecieved = false;
    // Children of the container.
    stagekit::Label* _levelLabel = nullptr;
    stagekit::Node* _rewardRow = nullptr;
    stagekit::Sprite* _rewardIcon = nullptr;
    stagekit::Label* _rewardLabel = nullptr;
    MySprite* _receiveButton = nullptr;
    lumUIProgressBar* _progressBar = nullptr;
    stagekit::Label* _progressLabel = nullptr;
    std::vector<stagekit::Label*> _songLabels;
};
