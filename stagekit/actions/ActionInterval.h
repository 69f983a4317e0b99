#pragma once

#include "stagekit/actions/Action.h"
#include "stagekit/base/Color.h"
#include "stagekit/base/Geometry.h"
#include "stagekit/base/Vector.h"

#include <initializer_list>
#include <vector>

namespace stagekit {

// An action spread over its duration. Every step adds the frame's dt to the elapsed time, the
// first one included, so an action of n frames' length reaches its end on its n-th step; the
// end value is set exactly on that step. Elapsed time within kTimeEpsilon of the duration
// counts as the end, which absorbs the rounding of summed float frame times.
class ActionInterval : public FiniteTimeAction {
public:
    static constexpr double kTimeEpsilon = 1e-5;

    double getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    // Whether `time` seconds have reached the end `end`, within the rounding tolerance.
    static bool reached(double time, double end);

protected:
    ActionInterval() = default;
    void initWithDuration(float duration);
    // What every create() does first: the duration set, the action autoreleased.
    template <typename T> static T* initialised(T* action, float duration) {
        if (action)
            action->initWithDuration(duration);
        return autoreleased(action);
    }
    // Seconds into the action at progress `time`; exactly the duration from the end on.
    double secondsAt(float time) const;

    double _elapsed = 0.0;
};

// How the property actions below read and write their node value. Defined in
// ActionInterval.cpp, where PropertyTo is instantiated once for each of them.
struct PositionProperty;
struct ScaleProperty;
struct RotationProperty;
struct OpacityProperty;
struct ColorProperty;

// Drives one value of the target from `_from`, its value at the start, to `_to`; the end
// value is set exactly on the last step. `Property` reads and writes the value on a node.
template <typename Value, typename Property> class PropertyTo : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    PropertyTo() = default;
    using ActionInterval::initialised;
    // initialised() with the end value set.
    template <typename T> static T* initialised(T* action, float duration, const Value& to) {
        if (initialised(action, duration))
            action->_to = to;
        return action;
    }

    Value _from{};
    Value _to{};
};

extern template class PropertyTo<Vec2, PositionProperty>;
extern template class PropertyTo<Vec2, ScaleProperty>;
extern template class PropertyTo<float, RotationProperty>;
extern template class PropertyTo<uint8_t, OpacityProperty>;
extern template class PropertyTo<Color3B, ColorProperty>;

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    MoveBy() = default;
    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition; // lets several moves run on one node at once: they add up
};

class MoveTo : public PropertyTo<Vec2, PositionProperty> {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;

protected:
    MoveTo() = default;
};

// The scale values are x and y.
class ScaleTo : public PropertyTo<Vec2, ScaleProperty> {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;

protected:
    ScaleTo() = default;
};

// Multiplies the scale at the start by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
    Vec2 _by{1.0f, 1.0f};
};

// Turns the shorter way to the angle (degrees, clockwise).
class RotateTo : public PropertyTo<float, RotationProperty> {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;

protected:
    RotateTo() = default;
    float _destination = 0.0f;
};

class RotateBy : public PropertyTo<float, RotationProperty> {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    RotateBy() = default;
    float _delta = 0.0f;
};

// Opacity from its value at the start to `opacity`, rounded to the nearest step.
class FadeTo : public PropertyTo<uint8_t, OpacityProperty> {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;

protected:
    FadeTo() = default;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

// Each channel rounded to the nearest step, as with opacity.
class TintTo : public PropertyTo<Color3B, ColorProperty> {
public:
    static TintTo* create(float duration, const Color3B& color);
    TintTo* clone() const override;

protected:
    TintTo() = default;
};

// Toggles visibility `times` times over the duration: each blink is a hidden half followed by
// a shown half. The visibility from the start is restored at the end.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Blink() = default;
    int _times = 1;
    bool _originalVisible = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float time) override { (void)time; }

protected:
    DelayTime() = default;
};

// Runs its actions one after another. An action starts on the step that ends the previous one
// and gets the rest of that step, so instant actions right after it run on that same step.
class Sequence : public ActionInterval {
public:
    // Null-terminated like the classic variadic form: Sequence::create(a, b, nullptr).
    template <typename... Rest> static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return create(std::initializer_list<FiniteTimeAction*>{first, rest...});
    }
    // Stops at the first null.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    const Vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    Sequence() = default;
    static Sequence* createFrom(FiniteTimeAction* const* actions, std::size_t count);

    Vector<FiniteTimeAction*> _actions;
    std::size_t _current = 0;     // the action running now
    bool _currentStarted = false; // whether it has had startWithTarget
    double _currentStart = 0.0;   // its start time in seconds
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Rest> static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return create(std::initializer_list<FiniteTimeAction*>{first, rest...});
    }
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const Vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

protected:
    Spawn() = default;
    static Spawn* createFrom(FiniteTimeAction* const* actions, std::size_t count);

    Vector<FiniteTimeAction*> _actions;
    std::vector<char, PoolAllocator<char>> _finished;
};

// Runs an action `times` times in a row; each run starts on the step that ends the previous
// one, with the rest of that step.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    FiniteTimeAction* getInnerAction() const { return _inner; }
    unsigned getCompleted() const { return _completed; }
    ~Repeat() override;

protected:
    Repeat() = default;
    FiniteTimeAction* _inner = nullptr; // retained
    unsigned _times = 1;
    unsigned _completed = 0;
};

// Runs an action again and again until it is stopped; leftover time of a run goes into the
// next one, so the runs never drift against the frame clock.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return _inner; }
    ~RepeatForever() override;

protected:
    RepeatForever() = default;
    ActionInterval* _inner = nullptr; // retained
    double _runTime = 0.0;            // time into the current run
};

} // namespace stagekit
