/*
 * Plays an inner action along a curve instead of at constant speed. The wrapper keeps the time:
 * its inherited step() calls update(), which bends the progress with ease() and passes it to the
 * inner action's update(), never to its step(). Start and stop go to both, and the inner action
 * stays retained until the wrapper is destroyed.
 */
#include "stagekit/actions/ActionEase.h"

#include <cmath>
#include <new>

namespace stagekit {

namespace {

constexpr float kBackOvershoot = 1.70158f;
constexpr double PI = 3.14159265358979323846;

} // namespace

ActionEase::~ActionEase() {
    safeRelease(_inner);
}

// A null action makes this fail, and initialised() then deletes the ease. The duration is copied
// once, so later changes to the inner action's duration are not followed.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action)
        return false;
    initWithDuration(action->getDuration());
    assignRetained(_inner, action);
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// The last step passes exactly 1 rather than the curve's result, which rounding could leave just
// short; inner actions take 1 as the sign to set their end value.
void ActionEase::update(float time) {
    _inner->update(time >= 1.0f ? 1.0f : ease(time));
}

// The curves

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* ease = initialised(new (std::nothrow) EaseIn(), action);
    if (ease)
        ease->_rate = rate;
    return ease;
}
EaseIn* EaseIn::clone() const {
    return create(_inner->clone(), _rate);
}
// An inner action without a reverse gives null here, and create() turns that into a null result.
ActionEase* EaseIn::reverse() const {
    return EaseOut::create(_inner->reverse(), _rate);
}
float EaseIn::ease(float time) const {
    return std::pow(time, _rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* ease = initialised(new (std::nothrow) EaseOut(), action);
    if (ease)
        ease->_rate = rate;
    return ease;
}
EaseOut* EaseOut::clone() const {
    return create(_inner->clone(), _rate);
}
ActionEase* EaseOut::reverse() const {
    return EaseIn::create(_inner->reverse(), _rate);
}
// The inverse of the EaseIn curve: at rate 2 a progress of 0.25 becomes 0.5, where EaseIn turns
// 0.5 into 0.25.
float EaseOut::ease(float time) const {
    return std::pow(time, 1.0f / _rate);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return initialised(new (std::nothrow) EaseSineInOut(), action);
}
EaseSineInOut* EaseSineInOut::clone() const {
    return create(_inner->clone());
}
EaseSineInOut* EaseSineInOut::reverse() const {
    return create(_inner->reverse());
}
// Half a cosine wave, flat at both ends: 0.25 gives about 0.15 and 0.5 gives 0.5. It is symmetric,
// so the reverse keeps the same curve.
float EaseSineInOut::ease(float time) const {
    return static_cast<float>(-0.5 * (std::cos(PI * time) - 1.0));
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return initialised(new (std::nothrow) EaseBackOut(), action);
}
EaseBackOut* EaseBackOut::clone() const {
    return create(_inner->clone());
}
ActionEase* EaseBackOut::reverse() const {
    return EaseBackIn::create(_inner->reverse());
}
// Here t runs from -1 to 0. Halfway the result is about 1.088, past the target, and it falls back
// to 1 at the end.
float EaseBackOut::ease(float time) const {
    float t = time - 1.0f;
    return t * t * ((kBackOvershoot + 1.0f) * t + kBackOvershoot) + 1.0f;
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return initialised(new (std::nothrow) EaseBackIn(), action);
}
EaseBackIn* EaseBackIn::clone() const {
    return create(_inner->clone());
}
ActionEase* EaseBackIn::reverse() const {
    return EaseBackOut::create(_inner->reverse());
}
// Negative early on, about -0.088 halfway, so the inner action first moves away from its target.
float EaseBackIn::ease(float time) const {
    return time * time * ((kBackOvershoot + 1.0f) * time - kBackOvershoot);
}

} // namespace stagekit
