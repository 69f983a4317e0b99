/*
 * Turns a sprite into a button by following one touch from press to release. The creators
 * initialise the picture and then call setUp, which takes the touch area from the content size;
 * onEnter and onExit add and remove the listener. A touch that is accepted shows the press effect,
 * and a drag may cancel it. A release inside the area schedules activate, which runs the callback
 * a moment later. The _cancelled flag links these steps: once it is set, the rest of that touch
 * does nothing.
 */
#include "guilib/Classes/gui/MySprite.h"

#include "guilib/Classes/gui/NodeTouchListener.h"
#include "stagekit/actions/ActionInterval.h"
#include "stagekit/events/EventListenerTouchOneByOne.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/SpriteFrameCache.h"

#include <cmath>
#include <new>

namespace {

const stagekit::Color3B kPressedGrey(166, 166, 166);
constexpr float kEffectDuration = 0.05f;
constexpr float kShrinkFactor = 0.95f;
constexpr float kEnlargeFactor = 1.05f;
// Lets the release animation start before the screen reacts.
constexpr float kActivateDelay = 0.05f;
// How far a finger may drift along the list's axis before the touch counts as scrolling.
constexpr float kScrollSlop = 5.0f;
const char* const kActivateKey = "activate";

} // namespace

// Each creator passes its own initialisation as a lambda and calls setUp at the end of it, because
// setUp reads the content size.
template <typename Init> MySprite* MySprite::make(Init init) {
    return stagekit::autoreleaseIfInitialised(new (std::nothrow) MySprite(), init);
}

MySprite* MySprite::create(const std::string& fileName, const Callback& callback,
                           EClickEffect effect) {
    return make([&](MySprite* sprite) {
        // A file that fails to load falls back to a plain init, so the caller still gets a sprite
        // that can be placed and can hold children.
        if (!sprite->initWithFile(fileName) && !sprite->init())
            return false;
        sprite->setUp(callback, effect);
        return true;
    });
}

MySprite* MySprite::createWithSpriteFrameName(const std::string& frameName,
                                              const Callback& callback, EClickEffect effect) {
    stagekit::SpriteFrame* frame =
        stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame)
        return nullptr;
    return make([&](MySprite* sprite) {
        if (!sprite->initWithSpriteFrame(frame))
            return false;
        sprite->setUp(callback, effect);
        return true;
    });
}

MySprite* MySprite::createEmpty(const stagekit::Size& size, const Callback& callback,
                                EClickEffect effect) {
    return make([&](MySprite* sprite) {
        if (!sprite->init())
            return false;
        // The content size alone, not a texture rectangle: an untextured rectangle would
        // draw as a solid block.
        sprite->setContentSize(size);
        sprite->setUp(callback, effect);
        return true;
    });
}

MySprite::~MySprite() {
    removeTouchListener();
}

bool MySprite::init() {
    return stagekit::Sprite::init();
}

void MySprite::setUp(const Callback& callback, EClickEffect effect) {
    setAnchorPoint(stagekit::Vec2::kAnchorMiddle);
    // This is a copy: a later change of the content size does not move the touch area with it.
    _touchAreaSize = getContentSize();
    _isSwallowTouch = true;
    _callback = callback;
    _enabled = true;
    _clickEffect = effect;
    // The grey press darkens the whole button, its label and row children included.
    setCascadeColorEnabled(true);
}

void MySprite::setTouchAreaSizeScale(float scaleX, float scaleY) {
    const stagekit::Size& size = getContentSize();
    // The product is stored, not the factors, so call this again after a resize. Content of 100 by
    // 40 with factors 1.5 and 2 gives an area of 150 by 80.
    _touchAreaSize = stagekit::Size(size.width * scaleX, size.height * scaleY);
}

void MySprite::setVisible(bool visible) {
    stagekit::Sprite::setVisible(visible);
    // This overwrites whatever setEnabled set before; a button that should be visible but disabled
    // needs setEnabled(false) after this call.
    _enabled = visible;
}

void MySprite::setIsSwallowTouch(bool swallow) {
    _isSwallowTouch = swallow;
    // Without a listener the flag is only stored, and onEnter passes it on when it creates one.
    if (_touchListener)
        _touchListener->setSwallowTouches(swallow);
}

stagekit::Rect MySprite::getTouchRect() const {
    const stagekit::Size& size = getContentSize();
    // Half the difference on each side keeps the area centred. Content of 100 by 40 with an area
    // of 150 by 80 starts at (-25, -20), so it reaches 25 past the left and right edges and 20
    // past the top and bottom.
    return stagekit::Rect((size.width - _touchAreaSize.width) * 0.5f,
                          (size.height - _touchAreaSize.height) * 0.5f, _touchAreaSize.width,
                          _touchAreaSize.height);
}

bool MySprite::hits(const stagekit::Vec2& point) const {
    // A zero area (a picture that did not load) is never hit, not even on its edge.
    if (_touchAreaSize.width <= 0.0f || _touchAreaSize.height <= 0.0f)
        return false;
    return getTouchRect().containsPoint(point);
}

void MySprite::applyEffect() {
    switch (_clickEffect) {
    case CLICK_EFFECT_GRAY:
        setColor(kPressedGrey);
        break;
    case CLICK_EFFECT_SHRINK:
    case CLICK_EFFECT_ENLARGE: {
        // The scale is saved before the action changes it, so that restoreOrigin returns to the
        // sprite's own scale and not to 1. A sprite at 0.8 shrinks to 0.76 and goes back to 0.8.
        _savedScaleX = getScaleX();
        _savedScaleY = getScaleY();
        const float factor = _clickEffect == CLICK_EFFECT_SHRINK ? kShrinkFactor : kEnlargeFactor;
        runAction(stagekit::ScaleTo::create(kEffectDuration, _savedScaleX * factor,
                                            _savedScaleY * factor));
        break;
    }
    case CLICK_EFFECT_NONE:
        break;
    }
}

void MySprite::restoreOrigin() {
    switch (_clickEffect) {
    case CLICK_EFFECT_GRAY:
        setColor(stagekit::Color3B::kWhite);
        break;
    case CLICK_EFFECT_SHRINK:
    case CLICK_EFFECT_ENLARGE:
        // The press animation may still be running after a quick tap and would work against the
        // way back. This stops every other action on the sprite too, so animations that must
        // survive a press belong on a parent or child.
        stopAllActions();
        runAction(stagekit::ScaleTo::create(kEffectDuration, _savedScaleX, _savedScaleY));
        break;
    case CLICK_EFFECT_NONE:
        break;
    }
}

void MySprite::activate(float) {
    // Checked when the delay is over, so a button disabled or hidden after the finger lifted does
    // not run its callback.
    if (_enabled && _callback)
        _callback(this);
}

void MySprite::onEnter() {
    stagekit::Sprite::onEnter();
    if (_touchListener)
        return;
    _touchListener = lum_AddTouchListener(this, _isSwallowTouch, &MySprite::onTouchBegan,
                                          &MySprite::onTouchMoved, &MySprite::onTouchEnded,
                                          &MySprite::onTouchCancelled);
}

void MySprite::onExit() {
    removeTouchListener();
    stagekit::Sprite::onExit();
}

void MySprite::removeTouchListener() {
    // Runs from both onExit and the destructor, so a sprite that left the stage before it is
    // destroyed comes through here twice.
    lum_RemoveTouchListener(this, _touchListener);
}

bool MySprite::onTouchBegan(stagekit::Touch* touch, stagekit::Event*) {
    // Returning false leaves the touch to other listeners, so a button without a callback does not
    // block what lies behind it.
    if (!_enabled || !_callback)
        return false;
    _touchDownPoint = convertToNodeSpace(touch->getLocation());
    if (!hits(_touchDownPoint))
        return false;
    _cancelled = false;
    // The check comes before the touch-on callback and the press effect, so a refused touch leaves
    // no visible trace.
    if (_touchCheckCallback && !_touchCheckCallback(this))
        return false;
    if (_touchOnCallback)
        _touchOnCallback(this, touch->getLocation());
    applyEffect();
    return true;
}

void MySprite::onTouchMoved(stagekit::Touch* touch, stagekit::Event*) {
    if (_cancelled)
        return;
    const stagekit::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!hits(point)) {
        // Final for this touch: sliding back into the area does not revive the click. Only this
        // way of cancelling runs the cancel callback; the scroll case below does not.
        _cancelled = true;
        restoreOrigin();
        if (_cancelCallback)
            _cancelCallback(this);
        return;
    }
    // A swallowing button has no list to share the touch with, so the finger may drift anywhere
    // inside the area.
    if (_isSwallowTouch)
        return;
    // The finger is scrolling the list that holds the sprite.
    const float drift =
        _isSwallowVertical ? point.y - _touchDownPoint.y : point.x - _touchDownPoint.x;
    // Drift is measured from the touch-down point along one axis, in either direction. From y 10
    // to y 15 is exactly 5 and still a click; y 16 cancels it.
    if (std::fabs(drift) > kScrollSlop) {
        _cancelled = true;
        restoreOrigin();
    }
}

void MySprite::onTouchEnded(stagekit::Touch* touch, stagekit::Event*) {
    if (_cancelled)
        return;
    if (!_isTouchEndRestoreDisable)
        restoreOrigin();
    // The release point is tested again, because it may differ from the last move. Outside the
    // area the effect is undone but nothing is scheduled.
    if (hits(convertToNodeSpace(touch->getLocation())))
        scheduleOnce([this](float dt) { activate(dt); }, kActivateDelay, kActivateKey);
}

void MySprite::onTouchCancelled(stagekit::Touch*, stagekit::Event*) {
    // A touch cancelled during onTouchMoved has already been restored. Otherwise the effect is
    // undone here even when _isTouchEndRestoreDisable is set, and neither callback runs.
    if (!_cancelled)
        restoreOrigin();
}

MySprite* lum_CreateMySprite(const std::string& name, const MySprite::Callback& callback) {
    if (name.empty())
        return nullptr;
    MySprite* sprite = nullptr;
    // The cache is asked first because createWithSpriteFrameName gives null for an unknown frame,
    // while create treats the name as a file.
    if (stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        sprite = MySprite::createWithSpriteFrameName(name, callback, CLICK_EFFECT_GRAY);
    else
        sprite = MySprite::create(name, callback, CLICK_EFFECT_GRAY);
    if (sprite)
        sprite->setName(name);
    return sprite;
}
