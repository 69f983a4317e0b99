#pragma once

#include "stagekit/base/Ref.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace stagekit {

class Action;
class Node;

// Runs the actions of every target; ticked once per frame by the scheduler.
// The manager retains each running action and its target.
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

    // Steps every action of every unpaused target; safe when actions add or remove actions.
    void update(float dt);

private:
    struct Element;
    std::unordered_map<const Node*, Element*> _targets;
    std::vector<Element*> _order; // targets in the order their first action arrived
    Element* _current = nullptr;
    bool _currentRemoved = false;
};

} // namespace stagekit
