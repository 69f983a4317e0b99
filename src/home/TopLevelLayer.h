#pragma once

#include "stagekit/nodes/Layer.h"

#include <string>

namespace stagekit {
class Label;
}
class lumUIProgressBar;

// The bar at the top of the home and result screens: the player's level with the experience
// towards the next one, and the diamond counter. Its buttons open the level and diamond
// dialogs; every reward or expense anywhere reaches it through the notifications "update",
// "update_ani" and "xp", and it animates its counters. It observes them from construction to
// destruction.
class TopLevelLayer : public stagekit::Layer {
public:
    // The digit atlas of the counters: cells 23 x 29 from "." (drawn as a plus sign) and "/"
    // (drawn as a minus sign) to "9", so ".40" reads +40 and "/30" reads -30.
    static constexpr const char* kDigitAtlas = "fonts/num_diamond.png";
    static constexpr int kDigitWidth = 23;
    static constexpr int kDigitHeight = 29;
    static constexpr char kDigitFirst = '.';
    static constexpr char kPlusGlyph = '.';
    static constexpr char kMinusGlyph = '/';

    // A layer of `size` (the home scene passes the window width by 90) with its view built.
    static TopLevelLayer* create(const stagekit::Size& size);
    ~TopLevelLayer() override;

    // The counter shows GameData's diamond count; `animate` pops it to 1.0 and back to 0.9.
    void updateDiamond(bool animate);
    void onDiamondUpdated(stagekit::Ref* object);
    // Pops the counter; a non-zero change also rises as a signed amount under it.
    void onDiamondUpdatedAni(stagekit::Ref* object);
    // Shows the level and its progress; a given amount, even 0, rises under the level.
    void onLvUpdated(stagekit::Ref* object);
    // Open the level dialog (information face) and the diamond dialog on the running scene.
    void onLevelClicked(stagekit::Ref* sender);
    void onDiamondClicked(stagekit::Ref* sender);

    virtual stagekit::Label* getLevelLabel() const { return _levelLabel; }
    virtual void setLevelLabel(stagekit::Label* label) { _levelLabel = label; }
    virtual stagekit::Label* getDiamondLabel() const { return _diamondLabel; }
    virtual void setDiamondLabel(stagekit::Label* label) { _diamondLabel = label; }
    lumUIProgressBar* getProgressBar() const { return _progressBar; }

    // The percentage of the bar: full from level 99 on, else the experience earned inside the
    // level over its span.
    static float levelProgressPercentage();
    // The atlas text of a signed amount: ".n" for n >= 0, "/n" of -n below 0.
    static std::string signedAmountText(int amount);

protected:
    TopLevelLayer();
    bool initWithSize(const stagekit::Size& size);
    void initView();

private:
    // A rising amount under `anchor`, in its parent; gone after 1.5 s.
    void floatAmount(stagekit::Label* anchor, int amount);

    lumUIProgressBar* _progressBar = nullptr; // a child
    float _progressWidth = 0.0f;
    stagekit::Label* _levelLabel = nullptr;   // a child; null without the digit atlas
    stagekit::Label* _diamondLabel = nullptr; // a child; null without the digit atlas
};
