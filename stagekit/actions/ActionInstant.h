/*
 * Declares actions that finish within one step, and the common base that makes them so. The base
 * reports itself done at all times and turns a step into a single update, so a subclass supplies
 * its effect in update, its settings through create() and a copy through clone(). Constructors are
 * protected, which leaves create() as the way for outside code to get an instance.
 */
#pragma once

#include "stagekit/actions/Action.h"
#include "stagekit/base/Geometry.h"

#include <functional>

namespace stagekit {

// An action that happens at once, on the step it is first reached.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;
    // Narrows the return type, so a clone of an instant action needs no cast; each concrete
    // subclass has to implement it.
    ActionInstant* clone() const override = 0;
    // Null means the action can't be reversed, and Sequence and Spawn then give up their own
    // reverse. Subclasses that can be undone or repeated override this.
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() = default;
};

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float time) override;

protected:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float time) override;

protected:
    ToggleVisibility() = default;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float time) override;

protected:
    Place() = default;
    // Handed to the node's setPosition unchanged, and the one setting that clone() has to carry
    // over.
    Vec2 _position;
};

// Removes the target from its parent, with clean-up (its actions and timers stop) by default.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float time) override;

protected:
    RemoveSelf() = default;
    bool _cleanup = true;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float time) override;
    // Public, so the function can also be called directly without running the action; an empty
    // function is skipped.
    void execute();

protected:
    CallFunc() = default;
    std::function<void()> _function;
};

// Calls the function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float time) override;
    // Uses the target of the current run, so a direct call makes sense only after startWithTarget.
    void execute();

protected:
    CallFuncN() = default;
    std::function<void(Node*)> _function;
};

} // namespace stagekit
