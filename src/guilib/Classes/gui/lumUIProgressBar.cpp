/*
 * Draws a bar as two stacked progress timers, a background held at 100 % and a foreground cut to
 * the current percentage. Both picture setters build their timer through makeTimer, and one table
 * turns the direction into timer settings. Either timer may be null, so its pointer is tested
 * before use. Direction and anchor are kept in the bar itself, so a picture set later takes them
 * over.
 */
#include "guilib/Classes/gui/lumUIProgressBar.h"

#include "guilib/Classes/gui/LumHelpers.h"
#include "stagekit/nodes/ProgressTimer.h"
#include "stagekit/nodes/Sprite.h"

#include <new>

namespace {

struct DirectionSetting {
    stagekit::Vec2 midpoint;
    stagekit::Vec2 barChangeRate;
};

// Indexed by eProgressDirection, so the rows must stay in the enum's order. The midpoint is the
// edge the bar grows from and the change rate its axis: at 25 %, row 1 shows the rightmost
// quarter.
const DirectionSetting kDirections[] = {
    {{0, 0}, {1, 0}}, // left to right
    {{1, 0}, {1, 0}}, // right to left
    {{0, 1}, {0, 1}}, // top to bottom
    {{0, 0}, {0, 1}}, // bottom to top
};

} // namespace

lumUIProgressBar* lumUIProgressBar::create(const std::string& progressImage,
                                           const std::string& backgroundImage) {
    auto* bar = new (std::nothrow) lumUIProgressBar();
    if (bar) {
        bar->setProgressBg(backgroundImage);
        bar->setProgress(progressImage);
    }
    return stagekit::autoreleaseIfInitialised(bar, [](lumUIProgressBar* object) {
        if (!object->init())
            return false;
        if (object->_progress)
            object->_progress->setType(stagekit::ProgressTimer::Type::BAR);
        return true;
    });
}

stagekit::ProgressTimer* lumUIProgressBar::makeTimer(const std::string& name, int zOrder) {
    stagekit::ProgressTimer* timer = stagekit::ProgressTimer::create(lum_CreateSprite(name));
    if (!timer)
        return nullptr;
    // A bar at 100 % covers the whole picture, whatever the midpoint.
    timer->setType(stagekit::ProgressTimer::Type::BAR);
    timer->setPosition(stagekit::Vec2::kZero);
    if (_hasTimerAnchor)
        timer->setAnchorPoint(_timerAnchor);
    // The bar holds the timer as its child, so the setters must clear their pointer once they
    // remove it.
    addChild(timer, zOrder);
    return timer;
}

void lumUIProgressBar::setProgressBg(const std::string& name) {
    if (_background) {
        _background->removeFromParent();
        _background = nullptr;
    }
    if (name.empty())
        return;
    _background = makeTimer(name, 0);
    if (!_background)
        return;
    // An empty name or a failed timer returns earlier, and the bar then keeps its previous content
    // size.
    setContentSize(_background->getContentSize());
    _background->setPercentage(100.0f);
    const DirectionSetting& setting = kDirections[_direction];
    _background->setMidpoint(setting.midpoint);
    _background->setBarChangeRate(setting.barChangeRate);
}

void lumUIProgressBar::setProgress(const std::string& name) {
    if (_progress) {
        _progress->removeFromParent();
        _progress = nullptr;
    }
    if (name.empty())
        return;
    // The old timer's percentage is not copied to the new one; callers set it again after a swap.
    _progress = makeTimer(name, 1);
    applyDirection();
}

void lumUIProgressBar::setDirection(eProgressDirection direction) {
    // The table lookup has no bounds check of its own, so a value such as 7 becomes left to right
    // here.
    if (direction < PROGRESS_DIRECTION_LEFT_TO_RIGHT ||
        direction > PROGRESS_DIRECTION_BOTTOM_TO_TOP)
        direction = PROGRESS_DIRECTION_LEFT_TO_RIGHT;
    _direction = direction;
    applyDirection();
}

void lumUIProgressBar::applyDirection() {
    const DirectionSetting& setting = kDirections[_direction];
    if (_progress) {
        _progress->setMidpoint(setting.midpoint);
        _progress->setBarChangeRate(setting.barChangeRate);
    }
    if (_background) {
        _background->setMidpoint(setting.midpoint);
        _background->setBarChangeRate(setting.barChangeRate);
    }
    // Shown in the new direction at once.
    if (_progress)
        _progress->setPercentage(_progress->getPercentage());
}

void lumUIProgressBar::setPercentage(float percentage) {
    if (_progress)
        _progress->setPercentage(percentage);
}

float lumUIProgressBar::getPercentage() const {
    return _progress ? _progress->getPercentage() : 0.0f;
}

void lumUIProgressBar::setAnchorPoint(const stagekit::Vec2& anchor) {
    // The base method is not called, so the bar's own anchor stays put; the flag makes makeTimer
    // anchor later pictures too.
    _hasTimerAnchor = true;
    _timerAnchor = anchor;
    if (_background)
        _background->setAnchorPoint(anchor);
    if (_progress)
        _progress->setAnchorPoint(anchor);
}
