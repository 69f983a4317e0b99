/*
 * Carries out actions that have their whole effect in a single update. A direct step leads to
 * update(1), while containers such as Sequence call update themselves, so the effect belongs in
 * update and the progress value is ignored there. Each create() returns an autoreleased object, or
 * null when the allocation fails, and clone() builds a fresh action from the stored settings. The
 * node actions do nothing without a target.
 */
#include "stagekit/actions/ActionInstant.h"

#include "stagekit/nodes/Node.h"

#include <new>

namespace stagekit {

void ActionInstant::step(float dt) {
    (void)dt;
    // The frame time plays no part: the action is complete after one step, whatever its length.
    update(1.0f);
}

Show* Show::create() {
    return autoreleased(new (std::nothrow) Show());
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::update(float) {
    if (_target)
        _target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new (std::nothrow) Hide());
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float) {
    if (_target)
        _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new (std::nothrow) ToggleVisibility());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
ToggleVisibility* ToggleVisibility::reverse() const {
    // A second toggle undoes the first, so the action is its own reverse.
    return create();
}
void ToggleVisibility::update(float) {
    if (_target)
        _target->setVisible(!_target->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* action = new (std::nothrow) Place();
    if (action)
        action->_position = position;
    return autoreleased(action);
}
Place* Place::clone() const {
    // Place keeps the inherited null reverse, because it doesn't record where the node was; a
    // Sequence or Spawn holding one can't be reversed either.
    return create(_position);
}
void Place::update(float) {
    if (_target)
        _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* action = new (std::nothrow) RemoveSelf();
    if (action)
        action->_cleanup = cleanup;
    return autoreleased(action);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}
RemoveSelf* RemoveSelf::reverse() const {
    // Removal isn't undone: the reverse removes the node again. Returning an action instead of
    // null keeps a surrounding Sequence reversible.
    return create(_cleanup);
}
void RemoveSelf::update(float) {
    // The action manager keeps the target alive until its update returns.
    if (_target)
        _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new (std::nothrow) CallFunc();
    if (action)
        action->_function = std::move(function);
    return autoreleased(action);
}
CallFunc* CallFunc::clone() const {
    // Copies the std::function, so values it captured are copied too, while anything captured by
    // pointer or reference is shared with the original.
    return create(_function);
}
CallFunc* CallFunc::reverse() const {
    // The reverse makes the same call again, so in a reversed Sequence the call stays and only its
    // place changes.
    return create(_function);
}
void CallFunc::update(float) {
    execute();
}
void CallFunc::execute() {
    if (!_function)
        return;
    // The function may drop the last outside reference to this action.
    retain();
    _function();
    release();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new (std::nothrow) CallFuncN();
    if (action)
        action->_function = std::move(function);
    return autoreleased(action);
}
CallFuncN* CallFuncN::clone() const {
    return create(_function);
}
CallFuncN* CallFuncN::reverse() const {
    return create(_function);
}
void CallFuncN::update(float) {
    execute();
}
void CallFuncN::execute() {
    if (!_function)
        return;
    // The std::function being run is a member, so this object has to outlive the call even if the
    // callback lets go of the action.
    retain();
    // Passes _target as it stands at the moment of the call, without a null check, so the callback
    // gets whatever it holds.
    _function(_target);
    release();
}

} // namespace stagekit
