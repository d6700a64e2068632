#pragma once

#include "engine/base/RetainVector.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once per frame, target by target in the order targets first got
// an action. Actions added during a step start stepping in the next frame. Removing actions
// (of any target, including the one being stepped) while stepping is safe.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Retains the action until it is done or removed. `paused` applies when the target is new.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(const Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;
    // Pauses every target that has running actions and returns them (for resumeTargets).
    std::vector<Node*> pauseAllRunningActions();
    void resumeTargets(const std::vector<Node*>& targets);

    void update(float dt);

private:
    struct Entry;
    Entry* find(const Node* target) const;
    Entry* findOrAdd(Node* target, bool paused);
    void purge();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    bool updating_ = false;
    bool purgeDue_ = false;     // an entry may have died or run out of actions since the last purge
    bool freshMarked_ = false;  // some action was added during the update and is marked fresh
};

}  // namespace engine
