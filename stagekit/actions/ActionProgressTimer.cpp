/*
 * Animates a progress timer's percentage by linear interpolation. Both actions hand a start, an
 * end and the time fraction to one shared helper. They differ in the start value: one reads it
 * from the target when it is started, the other is given it at creation.
 */
#include "stagekit/actions/ActionProgressTimer.h"

#include "stagekit/nodes/ProgressTimer.h"

#include <new>

namespace stagekit {

namespace {
// Going from 20 to 80, a time of 0.25 gives 35. From 1 onwards the end value is set exactly, free
// of rounding error.
void setProgress(Node* target, float from, float to, float time) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target))
        timer->setPercentage(time >= 1.0f ? to : from + (to - from) * time);
}
} // namespace

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = initialised(new (std::nothrow) ProgressTo(), duration);
    if (action)
        action->_to = percentage;
    return action;
}

ProgressTo* ProgressTo::clone() const {
    // The start value is not carried over, because startWithTarget reads it again.
    return create(_duration, _to);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    _from = timer ? timer->getPercentage() : 0.0f;
}

void ProgressTo::update(float time) {
    setProgress(_target, _from, _to, time);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = initialised(new (std::nothrow) ProgressFromTo(), duration);
    if (action) {
        action->_from = fromPercentage;
        action->_to = toPercentage;
    }
    return action;
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

void ProgressFromTo::update(float time) {
    setProgress(_target, _from, _to, time);
}

} // namespace stagekit
