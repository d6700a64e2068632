#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Retained.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

struct ActionManager::Entry {
    Node* target = nullptr;  // not owned: a node removes its entry when it is cleaned up or destroyed
    RetainVector<Action> actions;
    std::vector<bool> fresh;  // parallel to actions: added during the current update
    bool paused = false;
    bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() = default;

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto found = index_.find(target);
    return found == index_.end() ? nullptr : found->second;
}

ActionManager::Entry* ActionManager::findOrAdd(Node* target, bool paused) {
    if (Entry* entry = find(target))
        return entry;
    auto created = std::make_unique<Entry>();
    created->target = target;
    created->paused = paused;
    Entry* entry = created.get();
    entries_.push_back(std::move(created));
    index_[target] = entry;
    return entry;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    Entry* entry = findOrAdd(target, paused);
    entry->actions.pushBack(action);
    entry->fresh.push_back(updating_);
    freshMarked_ = freshMarked_ || updating_;
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    for (auto& entry : entries_) {
        entry->actions.clear();
        entry->fresh.clear();
        entry->dead = true;
    }
    index_.clear();
    purgeDue_ = true;
    if (!updating_)
        purge();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Entry* entry = find(target);
    if (!entry)
        return;
    index_.erase(target);
    entry->dead = true;
    // Drop the actions only after the index forgets the entry: releasing one may destroy a node.
    RetainVector<Action> dropped;
    dropped.swap(entry->actions);
    entry->fresh.clear();
    purgeDue_ = true;
    if (!updating_)
        purge();
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    for (auto& entry : entries_) {
        const long index = entry->actions.indexOf(action);
        if (index < 0)
            continue;
        Retained<Action> keep(action);
        entry->actions.erase(static_cast<std::size_t>(index));
        entry->fresh.erase(entry->fresh.begin() + index);
        purgeDue_ = true;
        return;
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (Action* action = getActionByTag(tag, target))
        removeAction(action);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    while (Action* action = getActionByTag(tag, target))
        removeAction(action);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* entry = find(target);
    if (!entry)
        return nullptr;
    for (Action* action : entry->actions)
        if (action->getTag() == tag)
            return action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* entry = find(target);
    return entry ? entry->actions.size() : 0;
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t count = 0;
    for (const auto& [target, entry] : index_)
        count += entry->actions.size();
    return count;
}

void ActionManager::pauseTarget(const Node* target) {
    if (!target)
        return;
    // Kept even without actions, so that an action run on a paused node waits too; the node
    // drops the entry when it is cleaned up or destroyed.
    findOrAdd(const_cast<Node*>(target), true)->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    if (Entry* entry = find(target)) {
        entry->paused = false;
        purgeDue_ = true;  // a resumed target without actions goes at the next purge
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* entry = find(target);
    return entry && entry->paused;
}

std::vector<Node*> ActionManager::pauseAllRunningActions() {
    std::vector<Node*> paused;
    for (auto& entry : entries_) {
        if (entry->dead || entry->paused || entry->actions.empty())
            continue;
        entry->paused = true;
        paused.push_back(entry->target);
    }
    return paused;
}

void ActionManager::resumeTargets(const std::vector<Node*>& targets) {
    for (Node* target : targets)
        resumeTarget(target);
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        Entry* entry = entries_[e].get();
        if (entry->dead || entry->paused)
            continue;
        Retained<Node> keepTarget(entry->target);  // an action may remove its own target
        for (std::size_t a = 0; a < entry->actions.size() && !entry->dead;) {
            if (entry->fresh[a]) {
                ++a;
                continue;
            }
            Retained<Action> action(entry->actions[a]);
            action->step(dt);
            if (entry->dead)
                break;
            // The step may have removed or added actions of this target: find ours again.
            const long index = entry->actions.indexOf(action.get());
            if (index < 0)
                continue;  // removed: the next action now sits at the same index or earlier
            if (action->isDone()) {
                action->stop();
                entry->actions.erase(static_cast<std::size_t>(index));
                entry->fresh.erase(entry->fresh.begin() + index);
                purgeDue_ = true;
                a = static_cast<std::size_t>(index);
            } else {
                a = static_cast<std::size_t>(index) + 1;
            }
        }
    }
    updating_ = false;
    if (freshMarked_) {
        for (auto& entry : entries_)
            std::fill(entry->fresh.begin(), entry->fresh.end(), false);
        freshMarked_ = false;
    }
    // Most frames finish no action and drop no target: nothing to walk the targets for.
    if (purgeDue_)
        purge();
}

void ActionManager::purge() {
    purgeDue_ = false;
    // One walk: the predicate runs once per entry, in order.
    std::erase_if(entries_, [this](const std::unique_ptr<Entry>& entry) {
        if (!entry->dead && !entry->paused && entry->actions.empty()) {
            index_.erase(entry->target);
            entry->dead = true;
        }
        return entry->dead;
    });
}

}  // namespace engine

