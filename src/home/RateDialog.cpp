/*
 * Builds a row of star buttons and turns the chosen one into a rating. A star's tag ties the steps
 * together: initView sets it to the index in _stars, onRateTouchOn lights the row up to it, and
 * onRateClicked records the rating and picks the next step by it. A cancelled touch darkens the
 * row again. After a valid rating the dialog removes itself from its parent.
 */
#include "home/RateDialog.h"

#include "app/CPlatformDelegate.h"
#include "data/RateDataMgr.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/DialogParts.h"
#include "home/FeedbackDialog.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"

#include <string>

namespace {
const char* const kPanel = "img/bg_rate.png";
const char* const kStarOn = "rate/star_enable.png";
const char* const kStarOff = "rate/star_disable.png";
// Stars from this tag up send the player to the store; below it, to the feedback dialog.
constexpr int kStoreRatingTag = 3;
constexpr float kStarStep = 71.0f;
const stagekit::Color3B kDescPink(255, 80, 152);
} // namespace

void RateDialog::initView() {
    stagekit::Sprite* container = addDialogContainer(this, kPanel);
    const stagekit::Size size = container->getContentSize();
    addDialogCloser(this, stagekit::Vec2(size.width - 40, size.height - 35));

    addDialogTitle(container, "rate_title");
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();

    stagekit::Label* desc =
        createDialogText(getLocalString("rate_desc"), languages->getLanguageFont(), 28, kDescPink);
    desc->setPosition(size.width * 0.5f, size.height - 175);
    container->addChild(desc);

    for (int i = 0; i < kStarCount; ++i) {
        MySprite* star = createDialogButton(
            kStarOff, [this](stagekit::Ref* sender) { onRateClicked(sender); }, CLICK_EFFECT_NONE);
        // A star that could not be made leaves a null slot and a gap in the row; the others keep
        // their index and place, and lightStars skips the slot.
        if (!star)
            continue;
        star->setTag(i);
        star->setTouchOnCallback([this](stagekit::Ref* sender, const stagekit::Vec2& point) {
            onRateTouchOn(sender, point);
        });
        star->setOnCancelCallback([this](stagekit::Ref* sender) { onRateCanceled(sender); });
        // Five stars 71 apart span 4 * 71 = 284, so starting 142 left of the middle centres the
        // row: the offsets run from -142 to 142.
        star->setPosition(size.width * 0.5f - 142 + kStarStep * i, desc->getPositionY() - 93);
        container->addChild(star);
        _stars[i] = star;
    }

    // Every showing counts, wherever the dialog was opened from.
    RateDataMgr::getIntance()->show();
    CPlatformDelegate::getInstance()->doEventByName("rate_show");
}

MySprite* RateDialog::getStar(int i) const {
    return i >= 0 && i < kStarCount ? _stars[i] : nullptr;
}

// Sets the picture of lit and unlit stars alike, so a lower count also darkens stars lit before.
void RateDialog::lightStars(int lit) {
    for (int i = 0; i < kStarCount; ++i)
        if (_stars[i])
            _stars[i]->setSpriteFrame(i < lit ? kStarOn : kStarOff);
}

void RateDialog::onRateTouchOn(stagekit::Ref* sender, const stagekit::Vec2&) {
    // Tags start at 0, so touching the star with tag 2 lights three: 0, 1 and 2.
    lightStars(static_cast<stagekit::Node*>(sender)->getTag() + 1);
}

void RateDialog::onRateCanceled(stagekit::Ref*) {
    lightStars(0);
}

void RateDialog::onRateClicked(stagekit::Ref* sender) {
    const int stars = static_cast<stagekit::Node*>(sender)->getTag();
    // A sender whose tag is no star's place is dropped before anything is recorded or closed.
    if (stars < 0 || stars >= kStarCount)
        return;
    SongManager::getInstance()->playClickEffect();
    RateDataMgr::getIntance()->rate();
    CPlatformDelegate* platform = CPlatformDelegate::getInstance();
    // The event carries the tag, not the number of stars: the fourth star sends "rate_star_3".
    platform->doEventByName("rate_star_" + std::to_string(stars));
    if (stars >= kStoreRatingTag) {
        platform->doRate();
    } else if (stagekit::Node* parent = getParent()) {
        // Added while this dialog still has its parent and z-order, since the removal below takes
        // it off the parent.
        parent->addChild(FeedbackDialog::create(), getLocalZOrder());
    }
    // The star whose callback runs is ours: both stay alive until the frame ends.
    retain();
    removeFromParentAndCleanup(true);
    // Gives back the reference taken by retain, but later; an immediate release could destroy the
    // star and its callback while this call is still inside it.
    autorelease();
}
