/*
 * Lays out a dialog with the diamond count and a button that plays a rewarded video, then shows
 * the reward coming in. initView builds the nodes and keeps pointers to the counter and the
 * button. A tap hands a callback to watchVideoForDiamonds; when it runs, it notes the amount and
 * starts a one-shot timer, whose handler plays the coin sound, posts the amount and refreshes the
 * counter. The callback may outlive the dialog, so both share a flag that the destructor clears.
 * The timer's handler also reads the scene flag of CAdsDelegate, which onExit clears, before it
 * touches the counter.
 */
#include "home/PurchaseDialog.h"

#include "app/CAdsDelegate.h"
#include "app/Names.h"
#include "data/GameData.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/DialogParts.h"
#include "home/VideoReward.h"
#include "language/MultiLangLabelTTF.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/base/Integer.h"
#include "stagekit/events/NotificationCenter.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"

#include <string>

namespace {

const char* const kPanel = "img/bg_purchase.png";
const char* const kCounterBg = "img/home/top/item_bg.png";
const char* const kCounterFrame = "img/home/top/item_layout.png";
const char* const kDiamondIcon = "top/diamond.png";
const char* const kDiamondDigits = "fonts/num_diamond.png";
constexpr int kDigitWidth = 23;
constexpr int kDigitHeight = 29;
// The picture's cells run on from this character code, so '0', code 48, is the third cell.
constexpr int kFirstDigit = 46; // '.', drawn as a plus sign
const char* const kCoinEffect = "audio/use_coin.mp3";
constexpr float kCounterY = 415.0f;
constexpr float kRowY = 292.0f;
constexpr float kIconGap = 10.0f;
constexpr float kButtonGap = 5.0f;
// Room the text and icon pair leaves to the rounded ends of the video button.
constexpr float kButtonPadding = 24.0f;
// The counter rests a little smaller and pops to full size when it changes.
constexpr float kCounterRestScale = 0.9f;
constexpr float kCounterPopSeconds = 0.1f;

} // namespace

PurchaseDialog::PurchaseDialog() : _alive(std::make_shared<bool>(true)) {}

// Writes through the shared pointer instead of resetting it: a callback still waiting holds its
// own copy and sees the false value there.
PurchaseDialog::~PurchaseDialog() {
    *_alive = false;
}

void PurchaseDialog::initView() {
    stagekit::Sprite* container = addDialogContainer(this, kPanel);
    const stagekit::Size size = container->getContentSize();

    MySprite* closer = addDialogCloser(this, stagekit::Vec2(592, 432));
    if (closer)
        closer->setTouchAreaSizeScale(2.0f);

    stagekit::Sprite* counter = lum_CreateSprite(kCounterBg);
    counter->setPosition(size.width * 0.5f, kCounterY);
    container->addChild(counter);
    const stagekit::Size counterSize = counter->getContentSize();

    // Anchored at its right edge, so x is where the picture ends: a gap of 10 left of the counter.
    // With the counter's centre at 300 and its width 200, that is 300 - 100 - 10 = 190.
    stagekit::Sprite* icon = lum_CreateSprite(kDiamondIcon);
    icon->setAnchorPoint(stagekit::Vec2(1.0f, 0.5f));
    icon->setPosition(counter->getPositionX() - counterSize.width * 0.5f - kIconGap, kCounterY);
    container->addChild(icon);

    _diamondLabel =
        stagekit::Label::createWithCharMap(kDiamondDigits, kDigitWidth, kDigitHeight, kFirstDigit);
    if (_diamondLabel) {
        _diamondLabel->setString(std::to_string(GameData::getInstance()->getDiamondNum()));
        _diamondLabel->setScale(kCounterRestScale);
        addCentred(counter, _diamondLabel);
    }
    addCentred(counter, lum_CreateSprite(kCounterFrame));

    stagekit::Sprite* row = lum_CreateSprite("purchase/item_bg.png");
    row->setPosition(size.width * 0.5f, kRowY);
    container->addChild(row);
    const stagekit::Size rowSize = row->getContentSize();

    stagekit::Sprite* rowDiamond = lum_CreateSprite("purchase/diamond_1.png");
    rowDiamond->setPosition(60, rowSize.height * 0.5f);
    row->addChild(rowDiamond);

    stagekit::Label* amount =
        createDialogText("x " + std::to_string(kVideoReward),
                         MultiLanguageManager::getInstance()->getLanguageFont(), 32);
    amount->setAnchorPoint(stagekit::Vec2(0.0f, 0.5f));
    amount->setPosition(120, rowSize.height * 0.5f);
    row->addChild(amount);

    _videoBtn = createDialogButton(
        "purchase/btn_bg.png", [this](stagekit::Ref* sender) { onVideoAdsClicked(sender); },
        CLICK_EFFECT_SHRINK);
    // Without the button there is nothing to hold the text and the video icon, so the layout ends
    // here; the counter and the row stay usable.
    if (!_videoBtn)
        return;
    const stagekit::Size buttonSize = _videoBtn->getContentSize();
    _videoBtn->setPosition(rowSize.width - buttonSize.width * 0.5f, rowSize.height * 0.5f);
    row->addChild(_videoBtn);

    MultiLangLabelTTF* text =
        MultiLangLabelTTF::create("purchase_free", 35, stagekit::Color3B::kWhite);
    stagekit::Sprite* video = lum_CreateSprite("purchase/video.png");
    // The content size leaves out the sprite's own scale, so the drawn width needs the factor.
    // With a button 200 wide and an icon 40 wide, the text may take 200 - 48 - 5 - 40 = 107.
    const float iconWidth = video->getContentSize().width * video->getScaleX();
    // A long word shrinks so that the pair stays on the button.
    lum_FitLabelWidth(text, buttonSize.width - 2 * kButtonPadding - kButtonGap - iconWidth);
    // Measured after the fit above, since that may change the scale. For a button of 200, text of
    // 100 and icon of 40, textX is (100 - 40 + 200 - 5) / 2 = 127.5: the text spans 27.5 to 127.5
    // and the icon 132.5 to 172.5, leaving 27.5 on both sides.
    const float textWidth = text ? text->getContentSize().width * text->getScaleX() : 0.0f;
    // The text's right edge and the icon's left edge, the pair centred with a gap between.
    const float textX = (textWidth - iconWidth + buttonSize.width - kButtonGap) * 0.5f;
    if (text) {
        text->setAnchorPoint(stagekit::Vec2(1.0f, 0.5f));
        text->setPosition(textX, buttonSize.height * 0.5f);
        _videoBtn->addChild(text);
    }
    video->setAnchorPoint(stagekit::Vec2(0.0f, 0.5f));
    video->setPosition(textX + kButtonGap, buttonSize.height * 0.5f);
    _videoBtn->addChild(video);
}

// Clears the flag that onDelayDiamondUpdate tests, so a timer handler running after this leaves
// the counter alone.
void PurchaseDialog::onExit() {
    DialogLayer::onExit();
    CAdsDelegate::getInstance()->setIsCurrentSceneActive(false);
}

void PurchaseDialog::onVideoAdsClicked(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    // The callback needs its own copy of the pointer: reading _alive through this would touch a
    // dialog that may be gone. For the same reason the flag is tested before any member is used.
    std::shared_ptr<bool> alive = _alive;
    watchVideoForDiamonds(kVideoReward, [this, alive] {
        if (!*alive)
            return;
        _pendingAmount = kVideoReward;
        scheduleOnce([this](float dt) { onDelayDiamondUpdate(dt); }, kRewardDelay,
                     kDelayedUpdateKey);
    });
}

// The sound and the notification come before the check, so they happen even if the counter can't
// be updated. The notification carries the amount gained, not the new total.
void PurchaseDialog::onDelayDiamondUpdate(float) {
    SongManager::getInstance()->playEffect(kCoinEffect);
    stagekit::NotificationCenter::getInstance()->postNotification(
        names::kUpdateAniNotification, stagekit::Integer::create(_pendingAmount));
    if (!CAdsDelegate::getInstance()->getIsCurrentSceneActive() || !_diamondLabel)
        return;
    // The count is read afresh from GameData, where the reward is already booked, so nothing is
    // added here.
    _diamondLabel->setString(std::to_string(GameData::getInstance()->getDiamondNum()));
    // Grows from the resting 0.9 to 1.0 and back, 0.1 seconds each way, and so ends at the scale
    // initView gave it.
    _diamondLabel->runAction(stagekit::Sequence::create(
        stagekit::ScaleTo::create(kCounterPopSeconds, 1.0f),
        stagekit::ScaleTo::create(kCounterPopSeconds, kCounterRestScale)));
}
