/*
 * Sets an action's target on start and clears it on stop.
 */
#include "stagekit/actions/Action.h"

namespace stagekit {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    // The original target is kept and stays readable after stopping.
    _target = nullptr;
}

} // namespace stagekit
