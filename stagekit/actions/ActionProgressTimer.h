#pragma once

#include "stagekit/actions/ActionInterval.h"

namespace stagekit {

// Moves a ProgressTimer's percentage from where it is to `percentage` over the duration.
// On any other node it does nothing.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percentage);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

protected:
    ProgressTo() = default;
    float _to = 0.0f;
    float _from = 0.0f;
};

// Moves a ProgressTimer's percentage from `fromPercentage` to `toPercentage`.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float time) override;

protected:
    ProgressFromTo() = default;
    float _to = 0.0f;
    float _from = 0.0f;
};

} // namespace stagekit
