/*
 * Changes node properties over time and combines such changes into larger ones. The usual step()
 * adds up the frame times and hands update() a progress that reaches exactly 1 at the end. Simple
 * actions blend a node value with it, while Sequence, Spawn and Repeat turn it back into seconds
 * to drive their children. Starting values are read in startWithTarget(), so that call has to come
 * before the first update(). The combining actions finish a child with update(1) followed by
 * stop(), so its end value is set even when a long frame jumps over it.
 */
#include "stagekit/actions/ActionInterval.h"

#include "stagekit/nodes/Node.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace stagekit {

namespace {

// The end is set exactly on the last step; eased progress may also pass 1 on the way.
float blend(float from, float to, float time) {
    return time == 1.0f ? to : from + (to - from) * time;
}

Vec2 blend(const Vec2& from, const Vec2& to, float time) {
    return Vec2(blend(from.x, to.x, time), blend(from.y, to.y, time));
}

uint8_t blend(uint8_t from, uint8_t to, float time) {
    if (time == 1.0f)
        return to;
    // Eased progress can leave 0..1, so the value is clamped before it is narrowed: 200 to 255 at
    // progress 1.2 gives 266, which becomes 255 instead of wrapping round to 10.
    float value = static_cast<float>(from) + (static_cast<float>(to) - from) * time;
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Color3B blend(const Color3B& from, const Color3B& to, float time) {
    return Color3B(blend(from.r, to.r, time), blend(from.g, to.g, time), blend(from.b, to.b, time));
}

float clamp01(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// Sequence and Spawn take the actions they are given up to the first null, into one array.
void takeUntilNull(FiniteTimeAction* const* actions, std::size_t count,
                   Vector<FiniteTimeAction*>& into) {
    // Actions after the first null are dropped, and a leading null leaves the list empty.
    std::size_t taken = 0;
    while (taken < count && actions[taken])
        ++taken;
    into.reserve(taken);
    for (std::size_t i = 0; i < taken; ++i)
        into.pushBack(actions[i]);
}

std::vector<FiniteTimeAction*> clonesOf(const Vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (FiniteTimeAction* action : actions)
        copies.push_back(action->clone());
    return copies;
}

// Each action's reverse, in the same order; false when one of them has none.
bool reversesOf(const Vector<FiniteTimeAction*>& actions,
                std::vector<FiniteTimeAction*>& reverses) {
    // On failure the list holds only the reverses found so far, so callers must not use it.
    reverses.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        FiniteTimeAction* back = action->reverse();
        if (!back)
            return false;
        reverses.push_back(back);
    }
    return true;
}

} // namespace

// ActionInterval

bool ActionInterval::reached(double time, double end) {
    // Relative part: progress comes back as a float fraction of long durations.
    return time + kTimeEpsilon + end * 1e-6 >= end;
}

void ActionInterval::initWithDuration(float duration) {
    // A negative duration counts as 0, which makes the action finish on its first step.
    _duration = std::max(duration, 0.0f);
}

// The inverse of the division in step(). At or past progress 1 it gives the exact duration, so an
// overshooting ease cannot yield a time beyond the end; a negative progress does give negative
// seconds.
double ActionInterval::secondsAt(float time) const {
    return time >= 1.0f ? static_cast<double>(_duration) : time * static_cast<double>(_duration);
}

bool ActionInterval::isDone() const {
    return reached(_elapsed, _duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
}

// A zero or negative dt adds no time but still updates the node. isDone() is asked before the
// division, so a duration of 0 never becomes a divisor. With a duration of 2 and 0.5 s elapsed,
// the progress is 0.25.
void ActionInterval::step(float dt) {
    if (dt > 0.0f)
        _elapsed += dt;
    update(isDone() ? 1.0f : clamp01(_elapsed / _duration));
}

// PropertyTo and the node values it drives

struct PositionProperty {
    static Vec2 get(const Node& node) { return node.getPosition(); }
    static void set(Node& node, const Vec2& position) { node.setPosition(position); }
};

// Both axes travel in one Vec2, so a single action can scale them by different amounts.
struct ScaleProperty {
    static Vec2 get(const Node& node) { return Vec2(node.getScaleX(), node.getScaleY()); }
    static void set(Node& node, const Vec2& scale) {
        node.setScaleX(scale.x);
        node.setScaleY(scale.y);
    }
};

struct RotationProperty {
    static float get(const Node& node) { return node.getRotation(); }
    static void set(Node& node, float degrees) { node.setRotation(degrees); }
};

struct OpacityProperty {
    static uint8_t get(const Node& node) { return node.getOpacity(); }
    static void set(Node& node, uint8_t opacity) { node.setOpacity(opacity); }
};

struct ColorProperty {
    static Color3B get(const Node& node) { return node.getColor(); }
    static void set(Node& node, const Color3B& color) { node.setColor(color); }
};

// The starting value is read when the action starts, not when it is created, so inside a Sequence
// it picks up whatever the earlier actions left on the node. The target must not be null.
template <typename Value, typename Property>
void PropertyTo<Value, Property>::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = Property::get(*target);
}

template <typename Value, typename Property> void PropertyTo<Value, Property>::update(float time) {
    if (_target)
        Property::set(*_target, blend(_from, _to, time));
}

// The member functions above are defined only in this source file, so a new pairing of value and
// property needs its own line here, or its users will not link.
template class PropertyTo<Vec2, PositionProperty>;
template class PropertyTo<Vec2, ScaleProperty>;
template class PropertyTo<float, RotationProperty>;
template class PropertyTo<uint8_t, OpacityProperty>;
template class PropertyTo<Color3B, ColorProperty>;

// MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = initialised(new (std::nothrow) MoveBy(), duration);
    if (action)
        action->_delta = delta;
    return action;
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

// Both positions start out equal, so the first update sees no outside movement unless something
// moves the node in between.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void MoveBy::update(float time) {
    if (!_target)
        return;
    // Whatever else moved the node since the last step shifts this move along with it.
    Vec2 current = _target->getPosition();
    // Say a move by 100 from 0 has put the node at 50 and something else pushes it to 60. The
    // start becomes 10, and at progress 0.75 the node goes to 85. This is how two moves can run on
    // one node together.
    _startPosition += current - _previousPosition;
    Vec2 position = _startPosition + _delta * time;
    _target->setPosition(position);
    // Remembering the position just written keeps this action's own movement from being taken for
    // an outside one in the next update.
    _previousPosition = position;
}

// MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return initialised(new (std::nothrow) MoveTo(), duration, position);
}

MoveTo* MoveTo::clone() const {
    return create(_duration, _to);
}

// ScaleTo, ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return initialised(new (std::nothrow) ScaleTo(), duration, Vec2(scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const {
    return create(_duration, _to.x, _to.y);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = initialised(new (std::nothrow) ScaleBy(), duration);
    if (action)
        action->_by = Vec2(scaleX, scaleY);
    return action;
}

ScaleBy* ScaleBy::clone() const {
    return create(_duration, _by.x, _by.y);
}

// A factor of 0 cannot be undone, so there is no reverse, and a Sequence or Spawn holding this
// action has none either. A factor of 2 reverses to 0.5.
ScaleBy* ScaleBy::reverse() const {
    if (_by.x == 0.0f || _by.y == 0.0f)
        return nullptr;
    return create(_duration, 1.0f / _by.x, 1.0f / _by.y);
}

// The base call has to come first because it reads `_from`. The end is worked out afresh at each
// start, so repeats build on each other: a factor of 2 run three times scales by 8.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _to = Vec2(_from.x * _by.x, _from.y * _by.y);
}

// RotateTo, RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = initialised(new (std::nothrow) RotateTo(), duration);
    if (action)
        action->_destination = degrees;
    return action;
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _destination);
}

// Turns the short way round. From 350 to 10 the difference is -340, which becomes +20, so the
// rotation ends at 370 rather than 10. A difference of exactly 180 keeps its direction.
// `_destination` stays as given because `_to` is rewritten at each start, and clone() needs the
// requested angle.
void RotateTo::startWithTarget(Node* target) {
    PropertyTo::startWithTarget(target);
    float turn = std::fmod(_destination - _from, 360.0f);
    if (turn > 180.0f)
        turn -= 360.0f;
    else if (turn < -180.0f)
        turn += 360.0f;
    _to = _from + turn;
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = initialised(new (std::nothrow) RotateBy(), duration);
    if (action)
        action->_delta = degrees;
    return action;
}

RotateBy* RotateBy::clone() const {
    return create(_duration, _delta);
}
RotateBy* RotateBy::reverse() const {
    return create(_duration, -_delta);
}

// Unlike RotateTo, nothing is shortened here: 720 degrees makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    PropertyTo::startWithTarget(target);
    _to = _from + _delta;
}

// FadeTo, FadeIn, FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return initialised(new (std::nothrow) FadeTo(), duration, opacity);
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _to);
}

// Fades from the opacity the node has at the start; it does not set the node to 0 first.
FadeIn* FadeIn::create(float duration) {
    return initialised(new (std::nothrow) FadeIn(), duration, 255);
}

FadeIn* FadeIn::clone() const {
    return create(_duration);
}
// The reverse goes down to 0, not back to the opacity the node had before fading in.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    return initialised(new (std::nothrow) FadeOut(), duration, 0);
}

FadeOut* FadeOut::clone() const {
    return create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

// TintTo

TintTo* TintTo::create(float duration, const Color3B& color) {
    return initialised(new (std::nothrow) TintTo(), duration, color);
}

TintTo* TintTo::clone() const {
    return create(_duration, _to);
}

// Blink

Blink* Blink::create(float duration, int times) {
    // At least one blink, since update() divides by the count.
    auto* action = initialised(new (std::nothrow) Blink(), duration);
    if (action)
        action->_times = std::max(times, 1);
    return action;
}

Blink* Blink::clone() const {
    return create(_duration, _times);
}
Blink* Blink::reverse() const {
    return clone();
}

// The visibility found at the start is kept so that both a finished and an interrupted blink can
// put it back.
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

// The visibility is restored before the base class stops, while `_target` is still the node the
// action was started on.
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
    // Each blink hides the node for its first half and shows it for the second. With two blinks a
    // slice is 0.5: progress 0.6 is 0.1 into the second slice, hidden, and 0.8 is 0.3 into it,
    // visible.
    float slice = 1.0f / static_cast<float>(_times);
    float within = std::fmod(time, slice);
    _target->setVisible(within > slice * 0.5f);
}

// DelayTime

DelayTime* DelayTime::create(float duration) {
    return initialised(new (std::nothrow) DelayTime(), duration);
}

DelayTime* DelayTime::clone() const {
    return create(_duration);
}
DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

// Sequence

Sequence* Sequence::createFrom(FiniteTimeAction* const* actions, std::size_t count) {
    auto* sequence = new (std::nothrow) Sequence();
    if (!sequence)
        return nullptr;
    // The children are taken in before initialisation because the total duration comes from them.
    // With no children the total is 0 and the sequence is done on its first step.
    takeUntilNull(actions, count, sequence->_actions);
    double total = 0.0;
    for (FiniteTimeAction* action : sequence->_actions)
        total += action->getDuration();
    return initialised(sequence, static_cast<float>(total));
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(actions.begin(), actions.size());
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) {
    return createFrom(actions.data().data(), actions.size());
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    FiniteTimeAction* const actions[] = {first, second};
    return createFrom(actions, 2);
}

Sequence* Sequence::clone() const {
    const std::vector<FiniteTimeAction*> copies = clonesOf(_actions);
    return createFrom(copies.data(), copies.size());
}

// Both the children and their order are reversed: A then B becomes B reversed, then A reversed.
// One child without a reverse makes the whole result null, since a null in the list would cut the
// sequence short there.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reverses;
    if (!reversesOf(_actions, reverses))
        return nullptr;
    std::reverse(reverses.begin(), reverses.end());
    return createFrom(reverses.data(), reverses.size());
}

// No child is started yet. update() starts each one when its turn comes, so that it reads the node
// as the previous child left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
    _currentStart = 0.0;
}

// Only a child that is under way needs stopping; finished ones were stopped in update(), and later
// ones never started.
void Sequence::stop() {
    if (_currentStarted && _current < _actions.size())
        _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// One call can finish several children. With durations 0.5, 0 and 1, a first update at 0.75 s
// finishes the first, starts and finishes the second, and puts the third at progress 0.25.
void Sequence::update(float time) {
    // The local copy keeps the same node for the whole loop, even if a child's call changes
    // `_target`.
    Node* target = _target;
    if (!target)
        return;
    const bool atEnd = time >= 1.0f;
    const double now = secondsAt(time);
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current];
        if (!_currentStarted) {
            action->startWithTarget(target);
            _currentStarted = true;
        }
        const double duration = action->getDuration();
        const double end = _currentStart + duration;
        // At the end every remaining child is finished whatever the summed times say, so rounding
        // cannot leave one out. A child without duration is finished here too, which also avoids
        // dividing by 0 below.
        if (atEnd || duration <= 0.0 || reached(now, end)) {
            action->update(1.0f);
            action->stop();
            // The next child counts from this one's planned end, not from the current time, so
            // time left over from a long frame goes to it.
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

Spawn* Spawn::createFrom(FiniteTimeAction* const* actions, std::size_t count) {
    auto* spawn = new (std::nothrow) Spawn();
    if (!spawn)
        return nullptr;
    takeUntilNull(actions, count, spawn->_actions);
    float longest = 0.0f;
    for (FiniteTimeAction* action : spawn->_actions)
        longest = std::max(longest, action->getDuration());
    // One flag per child, in the same order as `_actions`; update() and stop() index both lists
    // together.
    spawn->_finished.assign(spawn->_actions.size(), 0);
    return initialised(spawn, longest);
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createFrom(actions.begin(), actions.size());
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& actions) {
    return createFrom(actions.data().data(), actions.size());
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    FiniteTimeAction* const actions[] = {first, second};
    return createFrom(actions, 2);
}

Spawn* Spawn::clone() const {
    const std::vector<FiniteTimeAction*> copies = clonesOf(_actions);
    return createFrom(copies.data(), copies.size());
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reverses;
    if (!reversesOf(_actions, reverses))
        return nullptr;
    return createFrom(reverses.data(), reverses.size());
}

// Clearing the flags lets the same spawn run again. All children start here, before any of them is
// updated.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), 0);
    for (FiniteTimeAction* action : _actions)
        action->startWithTarget(target);
}

// Children that ended earlier were already stopped in update(). Marking the rest finished makes a
// second stop() or a late update() pass over them.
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
    const double now = secondsAt(time);
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i])
            continue;
        FiniteTimeAction* action = _actions[i];
        const double duration = action->getDuration();
        if (atEnd || duration <= 0.0 || reached(now, duration)) {
            // The flag is set before the child runs, so if its last update leads back to stop(),
            // the child is not stopped a second time from there.
            _finished[i] = 1;
            action->update(1.0f);
            action->stop();
        } else {
            // Progress is measured against the child's own duration: a 1 s child in a 4 s spawn is
            // halfway at spawn progress 0.125.
            action->update(clamp01(now / duration));
        }
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action)
        return nullptr;
    // Zero times gives a duration of 0, and the inner action is then never started.
    const double duration = static_cast<double>(action->getDuration()) * times;
    auto* repeat = initialised(new (std::nothrow) Repeat(), static_cast<float>(duration));
    if (repeat) {
        assignRetained(repeat->_inner, action);
        repeat->_times = times;
    }
    return repeat;
}

Repeat::~Repeat() {
    safeRelease(_inner);
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    return create(_inner->reverse(), _times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    if (_times > 0)
        _inner->startWithTarget(target);
}

// The inner action is under way just while `_completed` is below `_times`. Raising the count to
// `_times` makes further updates and stops leave it alone.
void Repeat::stop() {
    if (_completed < _times)
        _inner->stop();
    _completed = _times;
    ActionInterval::stop();
}

// With runs of 0.5 s repeated four times, a first update at 1.2 s finishes two runs and puts the
// third at progress 0.4. At the end all remaining runs are played out one by one, so an inner
// action with side effects still happens `_times` times after one long frame.
void Repeat::update(float time) {
    Node* target = _target;
    if (!target)
        return;
    const bool atEnd = time >= 1.0f;
    const double now = secondsAt(time);
    const double runLength = _inner->getDuration();
    // Run ends are multiples of the run length counted from the start, so no error piles up.
    while (_completed < _times &&
           (atEnd || runLength <= 0.0 || reached(now, runLength * (_completed + 1)))) {
        _inner->update(1.0f);
        _inner->stop();
        ++_completed;
        // Nothing is restarted after the last run, so no started inner action is left behind.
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
    // The duration given is that of a single run.
    auto* repeat = initialised(new (std::nothrow) RepeatForever(), action->getDuration());
    if (repeat)
        assignRetained(repeat->_inner, action);
    return repeat;
}

RepeatForever::~RepeatForever() {
    safeRelease(_inner);
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    return create(_inner->reverse());
}

// `_runTime` counts the seconds within the current run, while `_elapsed` goes on growing over all
// of them.
void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _runTime = 0.0;
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// Works from step() instead of update(), because endless repetition has no overall progress from 0
// to 1. The inner action is started again after every finished run, so it is under way when this
// returns and stop() can stop it.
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
        // Stopping and starting again makes the inner action read the node afresh, so relative
        // actions continue from where the last run ended. A long frame loops: 1.2 s with runs of
        // 0.5 s restarts twice and leaves 0.2 s, progress 0.4.
        _inner->stop();
        _inner->startWithTarget(target);
        // Keep the exact remainder, even a tiny negative one, so later runs stay on time.
        _runTime -= runLength;
    }
    // The clamp turns a slightly negative remainder into progress 0.
    _inner->update(clamp01(_runTime / runLength));
}

} // namespace stagekit
