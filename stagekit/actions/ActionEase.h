#pragma once

#include "stagekit/actions/ActionInterval.h"

namespace stagekit {

// Runs an inner action with its progress reshaped by an easing curve.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionEase() = default;
    bool initWithAction(ActionInterval* action);
    // What every create() does: the inner action taken, the ease autoreleased; without an
    // inner action there is no ease.
    template <typename T> static T* initialised(T* ease, ActionInterval* action) {
        if (ease && !ease->initWithAction(action)) {
            delete ease;
            return nullptr;
        }
        return autoreleased(ease);
    }
    virtual float ease(float time) const = 0;
    ActionInterval* _inner = nullptr; // retained
};

// Starts slow: time^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseIn() = default;
    float ease(float time) const override;
    float _rate = 2.0f;
};

// Ends slow: time^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseOut() = default;
    float ease(float time) const override;
    float _rate = 2.0f;
};

class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;

protected:
    EaseSineInOut() = default;
    float ease(float time) const override;
};

// Overshoots a little at the end, then settles.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseBackOut() = default;
    float ease(float time) const override;
};

// Pulls back a little at the start, then goes.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;

protected:
    EaseBackIn() = default;
    float ease(float time) const override;
};

} // namespace stagekit
