#include "stagekit/actions/ActionInterval.h"

#include "stagekit/nodes/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace stagekit {

namespace {

template <typename T> T* autoreleased(T* action) {
    if (action)
        action->autorelease();
    return action;
}

// The end is set exactly on the last step; eased progress may also pass 1 on the way.
float lerp(float from, float to, float time) {
    return time == 1.0f ? to : from + (to - from) * time;
}

uint8_t lerpByte(uint8_t from, uint8_t to, float time) {
    if (time == 1.0f)
        return to;
    float value = static_cast<float>(from) + (static_cast<float>(to) - from) * time;
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

float clamp01(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

} // namespace

// ActionInterval

bool ActionInterval::reached(double time, double end) {
    // Relative part: progress comes back as a float fraction of long durations.
    return time + TIME_EPSILON + end * 1e-6 >= end;
}

void ActionInterval::initWithDuration(float duration) {
    _duration = std::max(duration, 0.0f);
}

bool ActionInterval::isDone() const {
    return reached(_elapsed, _duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    if (dt > 0.0f)
        _elapsed += dt;
    update(isDone() ? 1.0f : clamp01(_elapsed / _duration));
}

// MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new (std::nothrow) MoveBy();
    if (action) {
        action->initWithDuration(duration);
        action->_delta = delta;
    }
    return autoreleased(action);
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void MoveBy::update(float time) {
    if (!_target)
        return;
    // Whatever else moved the node since the last step shifts this move along with it.
    Vec2 current = _target->getPosition();
    _startPosition += current - _previousPosition;
    Vec2 position = _startPosition + _delta * time;
    _target->setPosition(position);
    _previousPosition = position;
}

// MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new (std::nothrow) MoveTo();
    if (action) {
        action->initWithDuration(duration);
        action->_endPosition = position;
    }
    return autoreleased(action);
}

MoveTo* MoveTo::clone() const {
    return create(_duration, _endPosition);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = target->getPosition();
}

void MoveTo::update(float time) {
    if (!_target)
        return;
    _target->setPosition(Vec2(lerp(_startPosition.x, _endPosition.x, time),
                              lerp(_startPosition.y, _endPosition.y, time)));
}

// ScaleTo

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new (std::nothrow) ScaleTo();
    if (action) {
        action->initWithDuration(duration);
        action->_endX = scaleX;
        action->_endY = scaleY;
    }
    return autoreleased(action);
}

ScaleTo* ScaleTo::clone() const {
    return create(_duration, _endX, _endY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float time) {
    if (!_target)
        return;
    _target->setScaleX(lerp(_startX, _endX, time));
    _target->setScaleY(lerp(_startY, _endY, time));
}

// ScaleBy

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new (std::nothrow) ScaleBy();
    if (action) {
        action->initWithDuration(duration);
        action->_byX = scaleX;
        action->_byY = scaleY;
    }
    return autoreleased(action);
}

ScaleBy* ScaleBy::clone() const {
    return create(_duration, _byX, _byY);
}

ScaleBy* ScaleBy::reverse() const {
    if (_byX == 0.0f || _byY == 0.0f)
        return nullptr;
    return create(_duration, 1.0f / _byX, 1.0f / _byY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

// RotateTo

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new (std::nothrow) RotateTo();
    if (action) {
        action->initWithDuration(duration);
        action->_destination = degrees;
    }
    return autoreleased(action);
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _destination);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    float delta = std::fmod(_destination - _start, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    else if (delta < -180.0f)
        delta += 360.0f;
    _delta = delta;
}

void RotateTo::update(float time) {
    if (!_target)
        return;
    _target->setRotation(lerp(_start, _start + _delta, time));
}

// RotateBy

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new (std::nothrow) RotateBy();
    if (action) {
        action->initWithDuration(duration);
        action->_delta = degrees;
    }
    return autoreleased(action);
}

RotateBy* RotateBy::clone() const {
    return create(_duration, _delta);
}
RotateBy* RotateBy::reverse() const {
    return create(_duration, -_delta);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float time) {
    if (!_target)
        return;
    _target->setRotation(lerp(_start, _start + _delta, time));
}

// FadeTo, FadeIn, FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new (std::nothrow) FadeTo();
    if (action) {
        action->initWithDuration(duration);
        action->_to = opacity;
    }
    return autoreleased(action);
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float time) {
    if (!_target)
        return;
    _target->setOpacity(lerpByte(_from, _to, time));
}

FadeIn* FadeIn::create(float duration) {
    auto* action = new (std::nothrow) FadeIn();
    if (action) {
        action->initWithDuration(duration);
        action->_to = 255;
    }
    return autoreleased(action);
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* action = new (std::nothrow) FadeOut();
    if (action) {
        action->initWithDuration(duration);
        action->_to = 0;
    }
    return autoreleased(action);
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// TintTo

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new (std::nothrow) TintTo();
    if (action) {
        action->initWithDuration(duration);
        action->_to = color;
    }
    return autoreleased(action);
}

TintTo* TintTo::clone() const {
    return create(_duration, _to);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float time) {
    if (!_target)
        return;
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, time), lerpByte(_from.g, _to.g, time),
                              lerpByte(_from.b, _to.b, time)));
}

// Blink

Blink* Blink::create(float duration, int times) {
    auto* action = new (std::nothrow) Blink();
    if (action) {
        action->initWithDuration(duration);
        action->_times = std::max(times, 1);
    }
    return autoreleased(action);
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}
Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    if (_target)
        _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float time) {
    if (!_target)
        return;
    if (time >= 1.0f) {
        _target->setVisible(_originalVisible);
        return;
    }
    float slice = 1.0f / static_cast<float>(_times);
    float within = std::fmod(time, slice);
    _target->setVisible(within > slice * 0.5f);
}

// DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* action = new (std::nothrow) DelayTime();
    if (action)
        action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}
DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

// Sequence

Sequence* Sequence::createFrom(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new (std::nothrow) Sequence();
    if (!sequence)
        return nullptr;
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            break;
        sequence->_actions.pushBack(action);
        total += action->getDuration();
    }
    sequence->initWithDuration(static_cast<float>(total));
    return autoreleased(sequence);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    return createFrom(actions.data());
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createFrom({first, second});
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_actions.size());
    for (FiniteTimeAction* action : _actions)
        copies.push_back(action->clone());
    return createFrom(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(_actions.size());
    for (std::size_t i = _actions.size(); i-- > 0;) {
        FiniteTimeAction* action = _actions[i]->reverse();
        if (!action)
            return nullptr;
        reversed.push_back(action);
    }
    return createFrom(reversed);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
    _currentStart = 0.0;
}

void Sequence::stop() {
    if (_currentStarted && _current < _actions.size())
        _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

void Sequence::update(float time) {
    Node* target = _target;
    if (!target)
        return;
    const bool atEnd = time >= 1.0f;
    const double now =
        atEnd ? static_cast<double>(_duration) : time * static_cast<double>(_duration);
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current];
        if (!_currentStarted) {
            action->startWithTarget(target);
            _currentStarted = true;
        }
        const double duration = action->getDuration();
        const double end = _currentStart + duration;
        if (atEnd || duration <= 0.0 || reached(now, end)) {
            action->update(1.0f);
            action->stop();
            _currentStart = end;
            _currentStarted = false;
            ++_current;
            continue;
        }
        action->update(clamp01((now - _currentStart) / duration));
        break;
    }
}

// Spawn

Spawn* Spawn::createFrom(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new (std::nothrow) Spawn();
    if (!spawn)
        return nullptr;
    float longest = 0.0f;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            break;
        spawn->_actions.pushBack(action);
        longest = std::max(longest, action->getDuration());
    }
    spawn->initWithDuration(longest);
    spawn->_finished.assign(spawn->_actions.size(), 0);
    return autoreleased(spawn);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    return createFrom(actions.data());
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return createFrom({first, second});
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(_actions.size());
    for (FiniteTimeAction* action : _actions)
        copies.push_back(action->clone());
    return createFrom(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(_actions.size());
    for (FiniteTimeAction* action : _actions) {
        FiniteTimeAction* back = action->reverse();
        if (!back)
            return nullptr;
        reversed.push_back(back);
    }
    return createFrom(reversed);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), 0);
    for (FiniteTimeAction* action : _actions)
        action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i])
            _actions[i]->stop();
        _finished[i] = 1;
    }
    ActionInterval::stop();
}

void Spawn::update(float time) {
    if (!_target)
        return;
    const bool atEnd = time >= 1.0f;
    const double now =
        atEnd ? static_cast<double>(_duration) : time * static_cast<double>(_duration);
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i])
            continue;
        FiniteTimeAction* action = _actions[i];
        const double duration = action->getDuration();
        if (atEnd || duration <= 0.0 || reached(now, duration)) {
            _finished[i] = 1;
            action->update(1.0f);
            action->stop();
        } else {
            action->update(clamp01(now / duration));
        }
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action)
        return nullptr;
    auto* repeat = new (std::nothrow) Repeat();
    if (!repeat)
        return nullptr;
    repeat->_inner = action;
    action->retain();
    repeat->_times = times;
    repeat->initWithDuration(
        static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return autoreleased(repeat);
}

Repeat::~Repeat() {
    safeRelease(_inner);
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = _inner->reverse();
    return back ? create(back, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    if (_times > 0)
        _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_completed < _times)
        _inner->stop();
    _completed = _times;
    ActionInterval::stop();
}

void Repeat::update(float time) {
    Node* target = _target;
    if (!target)
        return;
    const bool atEnd = time >= 1.0f;
    const double now =
        atEnd ? static_cast<double>(_duration) : time * static_cast<double>(_duration);
    const double runLength = _inner->getDuration();
    // Run ends are multiples of the run length counted from the start, so no error piles up.
    while (_completed < _times &&
           (atEnd || runLength <= 0.0 || reached(now, runLength * (_completed + 1)))) {
        _inner->update(1.0f);
        _inner->stop();
        ++_completed;
        if (_completed < _times)
            _inner->startWithTarget(target);
    }
    if (_completed < _times)
        _inner->update(clamp01((now - runLength * _completed) / runLength));
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action)
        return nullptr;
    auto* repeat = new (std::nothrow) RepeatForever();
    if (!repeat)
        return nullptr;
    repeat->_inner = action;
    action->retain();
    repeat->initWithDuration(action->getDuration());
    return autoreleased(repeat);
}

RepeatForever::~RepeatForever() {
    safeRelease(_inner);
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* back = _inner->reverse();
    return back ? create(back) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _runTime = 0.0;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    Node* target = _target;
    if (!target)
        return;
    if (dt > 0.0f) {
        _elapsed += dt;
        _runTime += dt;
    }
    const double runLength = _inner->getDuration();
    if (runLength <= 0.0) {
        // A run without length happens once per step.
        _inner->update(1.0f);
        _inner->stop();
        _inner->startWithTarget(target);
        return;
    }
    while (reached(_runTime, runLength)) {
        _inner->update(1.0f);
        _inner->stop();
        _inner->startWithTarget(target);
        // Keep the exact remainder, even a tiny negative one, so later runs stay on time.
        _runTime -= runLength;
    }
    _inner->update(clamp01(_runTime / runLength));
}

} // namespace stagekit
