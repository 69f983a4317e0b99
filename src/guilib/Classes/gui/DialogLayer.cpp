/*
 * Puts up a dim layer that claims touches and wheel turns and can close itself. init lays down the
 * backdrop and listeners before it calls initView, where a subclass hands over its container; only
 * a container set by then gets the pop-in. Each new touch is tested against that container, and
 * one outside it leads through delayClose to onCloseClicked, which runs the callback and removes
 * the dialog.
 */
#include "guilib/Classes/gui/DialogLayer.h"

#include "app/GameConfig.h"
#include "guilib/Classes/gui/LumHelpers.h"
#include "guilib/Classes/gui/MySprite.h"
#include "stagekit/actions/ActionInstant.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/director/Director.h"
#include "stagekit/events/EventDispatcher.h"
#include "stagekit/events/EventListenerScroll.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/LayerColor.h"

namespace {
constexpr uint8_t kBackdropOpacity = 128;
constexpr float kCloseDelay = 0.1f;
} // namespace

DialogLayer::~DialogLayer() {
    stagekit::safeRelease(_container);
    stagekit::safeRelease(_closer);
    // The listener holds a lambda that captures this, so it must leave the dispatcher before the
    // dialog's memory goes; release then gives up the reference taken in init.
    if (_touchListener) {
        getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener->release();
    }
}

bool DialogLayer::init() {
    if (!stagekit::Layer::init())
        return false;
    _backdrop = stagekit::LayerColor::create(stagekit::Color4B(0, 0, 0, kBackdropOpacity));
    GameConfig::spanWindow(_backdrop);
    addChild(_backdrop);

    _touchListener = stagekit::EventListenerTouchOneByOne::create();
    _touchListener->retain();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](stagekit::Touch* touch, stagekit::Event*) {
        return onTouchBegan(touch);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        stagekit::EventListenerScroll::createSwallowing(), this);

    initView();
    if (_container)
        lum_RunPopIn(_container);
    return true;
}

void DialogLayer::onExit() {
    stagekit::Layer::onExit();
    stagekit::Director::getInstance()->releaseUnusedTexturesAfterFrame();
}

void DialogLayer::setContainer(stagekit::Node* container) {
    stagekit::assignRetained(_container, container);
}

void DialogLayer::setCloser(MySprite* closer) {
    stagekit::assignRetained(_closer, closer);
}

bool DialogLayer::onTouchBegan(stagekit::Touch* touch) {
    if (_container && _isOutsideTouchDismissed) {
        // In node space the container's rectangle starts at zero, whatever its position or scale.
        // With a 400 by 300 container, a tap that converts to (-5, 100) is outside and closes the
        // dialog.
        const stagekit::Vec2 point = _container->convertToNodeSpace(touch->getLocation());
        const stagekit::Rect inside(stagekit::Vec2::kZero, _container->getContentSize());
        if (!inside.containsPoint(point))
            delayClose();
    }
    // Claims the touch wherever it lands, so that swallowing keeps it from the listeners behind
    // the dialog.
    return true;
}

void DialogLayer::onCloseClicked(stagekit::Ref*) {
    retain(); // the dismiss callback may drop the last other reference
    if (_dismissCallback)
        _dismissCallback(this);
    removeFromParent();
    release();
}

void DialogLayer::delayClose() {
    runAction(
        stagekit::Sequence::create(stagekit::DelayTime::create(kCloseDelay),
                                   stagekit::CallFunc::create([this] { onCloseClicked(this); })));
}
