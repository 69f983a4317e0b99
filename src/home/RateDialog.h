#pragma once

#include "guilib/Classes/gui/DialogLayer.h"

namespace stagekit {
struct Vec2;
}

// Asks for a rating of one to five stars. A star lights, with those left of it, while a finger
// rests on it; releasing there rates: four or five stars open the store's rating page, fewer
// put a feedback dialog in this one's place. Rating stops the automatic prompts for good;
// every showing counts towards their limit.
class RateDialog : public DialogLayer {
public:
    static constexpr int kStarCount = 5;

    STAGEKIT_CREATE_FUNC(RateDialog)

    void initView() override;

    // The sender is a star; its tag is its place from the left, 0 to 4.
    void onRateClicked(stagekit::Ref* sender);
    void onRateTouchOn(stagekit::Ref* sender, const stagekit::Vec2& point);
    void onRateCanceled(stagekit::Ref* sender);

    // Star i from the left; null before initView or for i outside 0..4.
    MySprite* getStar(int i) const;

protected:
    RateDialog() = default;

private:
    // Stars 0 .. lit - 1 enabled, the others disabled.
    void lightStars(int lit);

    MySprite* _stars[kStarCount] = {}; // children of the container
};
