#pragma once

#include "stagekit/base/BlockPool.h"
#include "stagekit/base/Ref.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace stagekit {

class Action;
class Node;

// Runs the actions of every target; ticked once per frame by the scheduler.
// The manager retains each running action and its target.
//
// Actions added while `update` runs are first stepped on the next update. Actions and targets
// removed while `update` runs stay alive until it returns, so a step may remove anything,
// including its own target's actions or (through RemoveSelf) the target itself.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // Steps every action of every unpaused target; safe when actions add or remove actions.
    void update(float dt);

private:
    struct Element;

    Element* findElement(const Node* target) const;
    // Takes the action out of its slot; the reference is released at once or, while
    // updating, after the update.
    void removeActionAt(Element* element, std::size_t index);
    void removeElementIfEmpty(Element* element);
    void compact();

    // Its entries come from the free lists: targets come and go with every tap.
    std::unordered_map<const Node*, Element*, std::hash<const Node*>, std::equal_to<const Node*>,
                       PoolAllocator<std::pair<const Node* const, Element*>>>
        _targets;
    std::vector<Element*> _order; // targets in the order their first action arrived
    bool _updating = false;
    bool _needsCompaction = false;
    std::vector<Ref*> _releaseAfterUpdate;
    std::vector<Ref*> _releasing;
    std::vector<Element*> _deadElements; // removed while updating, freed after
};

} // namespace stagekit
