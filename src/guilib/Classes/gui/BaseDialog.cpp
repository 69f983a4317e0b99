/*
 * Runs a modal dialog from its first entry on stage to its removal. The title and confirm button
 * are handed over beforehand and kept alive by retained references; the first entry places them on
 * a panel over a dimmed backdrop and installs listeners that stop touches and scrolling from
 * reaching what lies below. Closing or confirming calls the matching callback first and then takes
 * the dialog off its parent.
 */
#include "guilib/Classes/gui/BaseDialog.h"

#include "app/GameConfig.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerScroll.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/nodes/Label.h"
#include "stagekit/nodes/LayerColor.h"

namespace {
constexpr uint8_t kBackdropOpacity = 150;
}

BaseDialog::~BaseDialog() {
    stagekit::safeRelease(_title);
    stagekit::safeRelease(_titleLabel);
    stagekit::safeRelease(_confirmBtn);
    // The listener exists only once the dialog has been entered. The dialog's own reference keeps
    // this pointer valid until it is released here.
    if (_touchListener) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

void BaseDialog::setTitle(stagekit::Sprite* title) {
    stagekit::assignRetained(_title, title);
}

void BaseDialog::setTitleLabelTTF(stagekit::Label* label) {
    stagekit::assignRetained(_titleLabel, label);
}

void BaseDialog::setConfirmBtn(MySprite* button) {
    stagekit::assignRetained(_confirmBtn, button);
}

void BaseDialog::onCancelClick(stagekit::Ref*) {
    retain(); // the dismiss callback may drop the last other reference
    if (_dismissCallback)
        _dismissCallback(this);
    removeFromParent();
    // This may destroy the dialog, so nothing after it may touch a member.
    release();
}

void BaseDialog::onConfirmClick(stagekit::Ref*) {
    // Without a callback a confirm click does nothing and the dialog stays open; cancelling closes
    // it either way.
    if (!_confirmCallback)
        return;
    // Holds the dialog through its callback and removal, as in cancelling.
    retain();
    _confirmCallback(this);
    removeFromParent();
    release();
}

void BaseDialog::onExit() {
    stagekit::Layer::onExit();
    stagekit::Director::getInstance()->releaseUnusedTexturesAfterFrame();
}

void BaseDialog::onEnter() {
    stagekit::Layer::onEnter();
    // Built once: a dialog that comes back on stage (a scene pushed over its own and popped
    // again) keeps the one panel and the one listener it has.
    if (_panel)
        return;
    initView();
    _touchListener = stagekit::EventListenerTouchOneByOne::create();
    // Creation gives no lasting reference, and the destructor needs this pointer later.
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    // Returning true claims the touch, and swallowing then keeps it from listeners further down.
    // The dialog's buttons are drawn above it, so they are asked first.
    _touchListener->onTouchBegan = [](stagekit::Touch*, stagekit::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        stagekit::EventListenerScroll::createSwallowing(), this);
}

// Reads the title, images and confirm button once; setting them after the first entry does not
// change the panel.
void BaseDialog::initView() {
    const stagekit::Size window = stagekit::Director::getInstance()->getWinSize();

    _backdrop = stagekit::LayerColor::create(stagekit::Color4B(0, 0, 0, kBackdropOpacity));
    GameConfig::spanWindow(_backdrop);
    // The negative order draws the backdrop behind the panel.
    addChild(_backdrop, -1);

    _panel = lum_CreateSprite(_bgPNG.empty() ? kDefaultBg : _bgPNG);
    _panel->setPosition(window.width * 0.5f, window.height * 0.54f);
    addChild(_panel);
    lum_RunPopIn(_panel);
    const stagekit::Size panel = _panel->getContentSize();

    if (!_topBgPNG.empty()) {
        stagekit::Sprite* top = lum_CreateSprite(_topBgPNG);
        top->setAnchorPoint(stagekit::Vec2(0.5f, 1.0f));
        top->setPosition(panel.width * 0.5f, panel.height);
        _panel->addChild(top);
    }

    // A title sprite wins over a title label when both are set.
    stagekit::Node* title = _title ? static_cast<stagekit::Node*>(_title) : _titleLabel;
    if (title) {
        title->setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
        title->setPosition(panel.width * 0.5f, panel.height * 0.7f);
        _panel->addChild(title);
    }

    _closeBtn =
        lum_CreateMySprite(kCancelImage, [this](stagekit::Ref* sender) { onCancelClick(sender); });
    if (_closeBtn) {
        _closeBtn->setPosition(panel.width * 0.93f, panel.height * 0.9f);
        _panel->addChild(_closeBtn, 1);
    }

    if (_confirmBtn) {
        // Replaces the callback the button came with, so its click goes through the confirm path.
        _confirmBtn->setCallback([this](stagekit::Ref* sender) { onConfirmClick(sender); });
        _confirmBtn->setPosition(panel.width * 0.5f, panel.height * 0.1f);
        _panel->addChild(_confirmBtn, 1);
    }
}
