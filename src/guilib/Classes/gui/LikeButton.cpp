/*
 * Runs a two-state toggle from its own touch listener. A touch-down inside the enlarged zone
 * records its point and clears the cancel flag, a move can only set that flag, and the lift flips
 * the state unless it is set. The listener is registered in init and given back in the destructor,
 * so it does not depend on the button being on stage.
 */
#include "guilib/Classes/gui/LikeButton.h"

#include "guilib/Classes/gui/NodeTouchListener.h"
#include "song/SongManager.h"
#include "stagekit/events/Touch.h"
#include "stagekit/nodes/SpriteFrameCache.h"

#include <cmath>
#include <new>

namespace {
// How far a finger may drift vertically before the touch counts as scrolling the list.
constexpr float kScrollSlop = 5.0f;
} // namespace

LikeButton* LikeButton::create(bool isLike, const std::string& likeFrame,
                               const std::string& notLikedFrame) {
    // The state and both frame names go in before init, which picks the starting picture from
    // them.
    auto* button = new (std::nothrow) LikeButton();
    if (button) {
        button->_isLike = isLike;
        button->_likeStr = likeFrame;
        button->_likeDisableStr = notLikedFrame;
    }
    return stagekit::autoreleaseIfInitialised(button,
                                              [](LikeButton* object) { return object->init(); });
}

LikeButton::~LikeButton() {
    lum_RemoveTouchListener(this, _touchListener);
}

bool LikeButton::init() {
    stagekit::SpriteFrame* frame =
        stagekit::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameFor(_isLike));
    if (!frame || !initWithSpriteFrame(frame))
        return false;
    // A repeated init changes the picture but keeps the first listener; overwriting the retained
    // pointer would leak it.
    if (_touchListener)
        return true;
    _touchListener = lum_AddTouchListener(this, false, &LikeButton::onTouchBegan,
                                          &LikeButton::onTouchMoved, &LikeButton::onTouchEnded);
    return true;
}

void LikeButton::updateIsLike(bool isLike) {
    _isLike = isLike;
    setSpriteFrame(frameFor(isLike));
}

stagekit::Rect LikeButton::hitRect() const {
    // A 40 x 30 button gives a zone from (-20, -15) to (60, 45), centred on (20, 15).
    const stagekit::Size& size = getContentSize();
    return stagekit::Rect(-size.width * 0.5f, -size.height * 0.5f, size.width * 2.0f,
                          size.height * 2.0f);
}

bool LikeButton::onTouchBegan(stagekit::Touch* touch, stagekit::Event*) {
    if (!isVisible())
        return false;
    _touchDownPoint = convertToNodeSpace(touch->getLocation());
    if (!hitRect().containsPoint(_touchDownPoint))
        return false;
    _cancelled = false;
    return true;
}

void LikeButton::onTouchMoved(stagekit::Touch* touch, stagekit::Event*) {
    if (_cancelled)
        return;
    const stagekit::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (!hitRect().containsPoint(point) || std::fabs(point.y - _touchDownPoint.y) > kScrollSlop)
        _cancelled = true;
}

void LikeButton::onTouchEnded(stagekit::Touch*, stagekit::Event*) {
    if (_cancelled)
        return;
    // The state is already the new one below: the sound belongs to un-liking, and the callback
    // receives the new value.
    updateIsLike(!_isLike);
    if (!_isLike)
        SongManager::getInstance()->playClickEffect();
    if (_updateCallback)
        _updateCallback(this, _isLike);
}
