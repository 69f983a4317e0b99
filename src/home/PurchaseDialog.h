#pragma once

#include "guilib/Classes/gui/DialogLayer.h"

#include <memory>

namespace stagekit {
class Label;
}

// Shows the player's diamonds and offers free ones: a rewarded video watched to the end grants
// five. The diamonds are stored at once; a second later the coin sounds, the top bar animates
// and the dialog's counter pops to the new count, unless the dialog was closed meanwhile.
class PurchaseDialog : public DialogLayer {
public:
    static constexpr int kVideoReward = 5;
    static constexpr float kRewardDelay = 1.0f;
    // The timer of onDelayDiamondUpdate.
    static constexpr const char* kDelayedUpdateKey = "diamond_update";

    STAGEKIT_CREATE_FUNC(PurchaseDialog)
    ~PurchaseDialog() override;

    void initView() override;
    void onExit() override;

    // The video button: shows a rewarded video, or tells that none is ready.
    void onVideoAdsClicked(stagekit::Ref* sender);
    // The part of the reward that waits a second after the video.
    void onDelayDiamondUpdate(float dt);

    // Built by initView; null when the digit picture is missing.
    stagekit::Label* getDiamondLabel() const { return _diamondLabel; }
    MySprite* getVideoBtn() const { return _videoBtn; }
    int getPendingAmount() const { return _pendingAmount; }

protected:
    PurchaseDialog();

private:
    stagekit::Label* _diamondLabel = nullptr; // a child of the counter
    MySprite* _videoBtn = nullptr;            // a child of the video row
    int _pendingAmount = 0;
    // False once the dialog is destroyed; the reward waiting in the video bridge checks it.
    std::shared_ptr<bool> _alive;
};
