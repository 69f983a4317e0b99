/*
 * Keeps one element per target, found through a hash map and also listed in arrival order, which
 * is the order update steps them in. Adding an action creates the element, and losing its last
 * live action takes it out of both. Every removal goes through removeActionAt, which erases at
 * once when no update runs and otherwise only nulls slots and queues the references. compact then
 * closes the gaps and releases the queue, so the indexes and pointers held by the update loop stay
 * valid throughout.
 */
#include "stagekit/actions/ActionManager.h"

#include "stagekit/actions/Action.h"
#include "stagekit/nodes/Node.h"

#include <algorithm>
#include <cassert>

namespace stagekit {

struct ActionManager::Element {
    Node* target = nullptr; // retained
    std::vector<Action*, PoolAllocator<Action*>>
        actions;          // retained; a null slot waits for compaction
    // Differs from actions.size() while null slots wait, so emptiness and counts are judged by
    // this number.
    std::size_t live = 0; // non-null slots
    bool paused = false;
    bool removed = false; // taken out while updating, freed after

    STAGEKIT_POOLED_ALLOCATION
};

ActionManager::ActionManager() {
    // Room for the targets of a busy scene, so that taps and rows do not grow the lists.
    _order.reserve(64);
    _deadElements.reserve(32);
    _releaseAfterUpdate.reserve(16);
    _releasing.reserve(16);
}

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

// An element leaves the map as soon as it is marked removed, so a lookup never returns one that is
// waiting to be freed.
ActionManager::Element* ActionManager::findElement(const Node* target) const {
    auto it = _targets.find(target);
    return it == _targets.end() ? nullptr : it->second;
}

// `paused` counts only when this call creates the element; a target that already has actions keeps
// its current state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    Element* element = findElement(target);
    if (!element) {
        element = new Element();
        element->target = target;
        element->paused = paused;
        target->retain();
        _targets.emplace(target, element);
        _order.push_back(element);
    } else if (std::find(element->actions.begin(), element->actions.end(), action) !=
               element->actions.end()) {
        return; // already running on this target
    }
    action->retain();
    element->actions.push_back(action);
    ++element->live;
    action->startWithTarget(target);
}

// During an update the slot is nulled, not erased, so later indexes do not shift: removing B from
// [A, B, C] leaves [A, null, C] with live at 2, and C is still stepped at index 2. This may free
// the element, so callers must not touch it after its last live action has gone.
void ActionManager::removeActionAt(Element* element, std::size_t index) {
    Action* action = element->actions[index];
    --element->live;
    if (_updating) {
        element->actions[index] = nullptr;
        _needsCompaction = true;
        _releaseAfterUpdate.push_back(action);
    } else {
        element->actions.erase(element->actions.begin() + static_cast<long>(index));
        action->release();
    }
    removeElementIfEmpty(element);
}

void ActionManager::removeElementIfEmpty(Element* element) {
    if (element->live > 0 || element->removed)
        return;
    // Unmapping comes before any release, so an action added to this target later in the same
    // update gets a fresh element at the end of the order.
    _targets.erase(element->target);
    element->removed = true;
    if (_updating) {
        std::replace(_order.begin(), _order.end(), element, static_cast<Element*>(nullptr));
        _needsCompaction = true;
        _releaseAfterUpdate.push_back(element->target);
        _deadElements.push_back(element);
    } else {
        _order.erase(std::remove(_order.begin(), _order.end(), element), _order.end());
        // Taken out first because the element is deleted before the release, which may destroy the
        // node.
        Node* target = element->target;
        delete element;
        target->release();
    }
}

// Looks only under the action's original target and does nothing if it is not running there. The
// manager itself calls stop() only on actions that finish in update, not on ones removed here.
void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    Node* target = action->getOriginalTarget();
    Element* element = target ? findElement(target) : nullptr;
    if (!element)
        return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i] == action) {
            removeActionAt(element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = findElement(target);
    if (!element)
        return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag) {
            removeActionAt(element, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Element* element = findElement(target);
    if (!element)
        return;
    // Back to front so that immediate erasing keeps the remaining indexes valid.
    for (std::size_t i = element->actions.size(); i-- > 0;) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag) {
            // Read before the removal, since outside an update the element is deleted along with
            // its last action.
            bool last = element->live == 1;
            removeActionAt(element, i);
            if (last)
                return; // the element is gone
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = findElement(target);
    if (!element)
        return;
    for (std::size_t i = element->actions.size(); i-- > 0;) {
        if (element->actions[i]) {
            bool last = element->live == 1;
            removeActionAt(element, i);
            if (last)
                return;
        }
    }
}

void ActionManager::removeAllActions() {
    // Copy the targets: removing their last action takes them out of the list.
    std::vector<Element*> elements = _order;
    for (Element* element : elements)
        if (element && !element->removed)
            removeAllActionsFromTarget(element->target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = findElement(target);
    if (!element)
        return nullptr;
    // With several matches the one added earliest wins, as slots keep the order of adding.
    for (Action* action : element->actions)
        if (action && action->getTag() == tag)
            return action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = findElement(target);
    return element ? element->live : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const auto& entry : _targets)
        count += entry.second->live;
    return count;
}

// The state lives in the element, so pausing a target without actions has no effect and is not
// remembered.
void ActionManager::pauseTarget(Node* target) {
    if (Element* element = findElement(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = findElement(target))
        element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* element = findElement(target);
    return element && element->paused;
}

void ActionManager::update(float dt) {
    assert(!_updating && "ActionManager::update is not reentrant");
    if (_updating)
        return;
    _updating = true;
    // Only what existed when the update began runs now; later arrivals wait a frame.
    const std::size_t targetCount = _order.size();
    // Goes by index because a step may add targets, and growing the list would invalidate
    // iterators.
    for (std::size_t i = 0; i < targetCount; ++i) {
        Element* element = _order[i];
        if (!element)
            continue;
        const std::size_t actionCount = element->actions.size();
        for (std::size_t j = 0; j < actionCount; ++j) {
            // Checked before each action, so a step that pauses its own target also holds back
            // that target's remaining actions in this frame.
            if (element->removed || element->paused)
                break;
            Action* action = element->actions[j];
            if (!action)
                continue;
            action->step(dt);
            if (element->removed)
                break;
            // The step may have removed this action (its slot is then null).
            if (element->actions[j] == action && action->isDone()) {
                // stop() runs while the manager still holds its reference to the action, and the
                // removal follows.
                action->stop();
                removeActionAt(element, j);
            }
        }
    }
    // Cleared before compacting, so that removals triggered by the releases there take effect at
    // once instead of being queued again.
    _updating = false;
    compact();
}

void ActionManager::compact() {
    if (_needsCompaction) {
        _needsCompaction = false;
        for (Element* element : _order) {
            if (!element)
                continue;
            auto& actions = element->actions;
            actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        }
        _order.erase(std::remove(_order.begin(), _order.end(), nullptr), _order.end());
    }
    for (Element* element : _deadElements)
        delete element;
    _deadElements.clear();
    // Releasing may destroy nodes whose clean-up calls back into this manager; release from a
    // separate list so that such calls see a consistent state.
    _releasing.swap(_releaseAfterUpdate);
    for (Ref* object : _releasing)
        object->release();
    _releasing.clear();
}

} // namespace stagekit
