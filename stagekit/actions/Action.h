#pragma once

#include "stagekit/base/Ref.h"

namespace stagekit {

class Node;

// Something a node does over time. The action manager starts it on a target, steps it every
// frame and releases it when done.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Called once per frame with the frame's dt.
    virtual void step(float dt) = 0;
    // Progress 0..1 for timed actions.
    virtual void update(float time) { (void)time; }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    // The last step of every create(): the new action handed to the autorelease pool.
    template <typename T> static T* autoreleased(T* action) {
        if (action)
            action->autorelease();
        return action;
    }

    Node* _originalTarget = nullptr;
    Node* _target = nullptr; // not retained: the manager keeps the target alive
    int _tag = kInvalidTag;
};

// An action with a duration (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    float _duration = 0.0f;
};

} // namespace stagekit
