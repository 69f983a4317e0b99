/*
 * Builds the quit question on the shared panel, with yes to the left of the middle and no to the
 * right, and ends the application on yes. It adds no close button of its own; the no button goes
 * to the inherited onCloseClicked instead. Either button may fail to be made, in which case its
 * member stays null and the rest of the dialog is still built.
 */
#include "home/GuitGameDialog.h"

#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "home/DialogParts.h"
#include "language/CStrinCfg.h"
#include "language/MultiLanguageManager.h"
#include "song/SongManager.h"
#include "stagekit/director/Director.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/Sprite.h"

namespace {
const char* const kPanel = "img/bg_rate.png";
const char* const kButtonFrame = "quit/btn_bg.png";
// Each button's distance from the middle of the panel.
constexpr float kButtonOffset = 130.0f;
constexpr float kButtonY = 72.0f;
// Room the question leaves to each side of the panel.
constexpr float kDescMargin = 40.0f;
const stagekit::Color3B kDescPink(255, 80, 152);
} // namespace

void GuitGameDialog::initView() {
    stagekit::Sprite* container = addDialogContainer(this, kPanel);
    const stagekit::Size size = container->getContentSize();

    addDialogTitle(container, "quit_title");
    MultiLanguageManager* languages = MultiLanguageManager::getInstance();

    stagekit::Label* desc =
        createDialogText(getLocalString("quit_desc"), languages->getLanguageFont(), 36, kDescPink);
    desc->setPosition(size.width * 0.5f, 190);
    // The question may take the panel's width less the margin on both sides: 520 on a panel 600
    // wide.
    lum_FitLabelWidth(desc, size.width - 2 * kDescMargin);
    container->addChild(desc);

    _noBtn = createDialogButton(
        kButtonFrame, [this](stagekit::Ref* sender) { onCloseClicked(sender); },
        CLICK_EFFECT_SHRINK);
    if (_noBtn) {
        // On a panel 600 wide this button is centred at x 430 and the yes button at 170, both at
        // the same height.
        _noBtn->setPosition(size.width * 0.5f + kButtonOffset, kButtonY);
        addCentred(_noBtn,
                   createDialogText(getLocalString("quit_no"), languages->getLanguageFont(), 32));
        container->addChild(_noBtn);
    }

    _yesBtn = createDialogButton(
        kButtonFrame, [this](stagekit::Ref* sender) { onConfirmCallback(sender); },
        CLICK_EFFECT_SHRINK);
    if (_yesBtn) {
        _yesBtn->setPosition(size.width * 0.5f - kButtonOffset, kButtonY);
        addCentred(_yesBtn,
                   createDialogText(getLocalString("quit_yes"), languages->getLanguageFont(), 32));
        container->addChild(_yesBtn);
    }
}

void GuitGameDialog::onConfirmCallback(stagekit::Ref*) {
    SongManager::getInstance()->playClickEffect();
    // Only the director is told to end; the dialog is neither closed nor removed here.
    stagekit::Director::getInstance()->end();
}
