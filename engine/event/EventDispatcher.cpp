#include "engine/event/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/base/Retained.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location, bool isStart) {
    id_ = id;
    if (isStart) {
        start_ = previous_ = location_ = location;
        return;
    }
    previous_ = location_;
    location_ = location;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerAcceleration* EventListenerAcceleration::create(std::function<void(const Acceleration&)> callback) {
    auto* listener = new EventListenerAcceleration();
    listener->onAcceleration = std::move(callback);
    listener->autorelease();
    return listener;
}

namespace {

using NodeOrder = std::unordered_map<const Node*, std::size_t>;

// Numbers the nodes of the running scene in drawing order: children with z < 0, the node, then
// the other children. Hidden subtrees are left out, as they are not drawn and cannot be touched.
void numberInDrawOrder(Node* node, NodeOrder& order) {
    if (!node->isVisible())
        return;
    node->sortAllChildren();
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i], order);
    order.emplace(node, order.size());
    for (; i < children.size(); ++i)
        numberInDrawOrder(children[i], order);
}

void collectSubtree(const Node* node, std::unordered_set<const Node*>& into) {
    into.insert(node);
    for (const Node* child : node->getChildren())
        collectSubtree(child, into);
}

}  // namespace

struct EventDispatcher::State {
    // Checked before every call, because an earlier listener may have removed, disabled or
    // paused this one during the same dispatch.
    static bool canHear(const EventListener& l) { return l.registered_ && l.enabled_ && !l.paused_; }

    // Every registered listener, in order of registration (the tie-break among equals).
    std::vector<Retained<EventListener>> listeners;
    // The fingers down now, by id.
    std::map<int, Touch> touches;
    // Nodes paused now, with or without listeners, so that a listener added later waits too.
    std::unordered_set<const Node*> pausedNodes;
    bool enabled = true;
    unsigned long handledTouches = 0;

    void unregister(EventListener* listener) {
        listener->registered_ = false;
        listener->node_ = nullptr;
        if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener))
            touch->claimedTouches_.clear();
        // A dispatch in progress keeps its own references; the listener stays alive until it ends.
        auto found = std::find_if(listeners.begin(), listeners.end(),
                                  [listener](const Retained<EventListener>& l) { return l.get() == listener; });
        if (found != listeners.end())
            listeners.erase(found);
    }

    // The listeners of type T that may hear an event, in the order they are asked: fixed
    // priorities below zero, then scene-graph listeners front-most first, then fixed above zero.
    template <typename T>
    std::vector<Retained<T>> ordered() const {
        std::vector<Retained<T>> before, sceneGraph, after;
        for (const auto& listener : listeners) {
            auto* typed = dynamic_cast<T*>(listener.get());
            if (!typed)
                continue;
            if (!listener->node_)
                (listener->fixedPriority_ < 0 ? before : after).emplace_back(typed);
            else
                sceneGraph.emplace_back(typed);
        }
        auto byPriority = [](const Retained<T>& a, const Retained<T>& b) {
            return a->fixedPriority_ < b->fixedPriority_;
        };
        std::stable_sort(before.begin(), before.end(), byPriority);
        std::stable_sort(after.begin(), after.end(), byPriority);

        if (!sceneGraph.empty()) {
            NodeOrder order;
            Director* director = Director::peekInstance();
            if (Scene* scene = director ? director->getRunningScene() : nullptr)
                numberInDrawOrder(scene, order);
            // Listeners of nodes outside the running scene or hidden cannot hear anything now.
            std::erase_if(sceneGraph, [&order](const Retained<T>& l) { return !order.contains(l->node_); });
            std::stable_sort(sceneGraph.begin(), sceneGraph.end(), [&order](const Retained<T>& a, const Retained<T>& b) {
                return order.at(a->node_) > order.at(b->node_);
            });
        }

        std::vector<Retained<T>> all = std::move(before);
        all.insert(all.end(), sceneGraph.begin(), sceneGraph.end());
        all.insert(all.end(), after.begin(), after.end());
        return all;
    }

    // Calls visit(node, listeners of that node) for the node and, if recursive, its subtree.
    template <typename Visit>
    void forEachTarget(const Node* node, bool recursive, Visit visit) {
        std::vector<Retained<EventListener>> hit;
        if (!recursive) {
            // Every node entering, leaving or going comes here: no set for the one node.
            for (const auto& listener : listeners)
                if (listener->node_ == node)
                    hit.push_back(listener);
            visit(node, hit);
            return;
        }
        std::unordered_set<const Node*> nodes;
        collectSubtree(node, nodes);
        for (const auto& listener : listeners)
            if (listener->node_ && nodes.contains(listener->node_))
                hit.push_back(listener);
        for (const Node* n : nodes)
            visit(n, hit);
    }
};

EventDispatcher::EventDispatcher() : state_(std::make_unique<State>()) {}

EventDispatcher::~EventDispatcher() {
    for (const auto& listener : state_->listeners) {
        listener->registered_ = false;
        listener->node_ = nullptr;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: scene-graph listener without %s; not added", listener ? "a node" : "a listener");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: listener for node %s is already registered", node->getName().c_str());
        return;
    }
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->paused_ = !node->isRunning() || state_->pausedNodes.contains(node);
    state_->listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        log("EventDispatcher: no listener given for fixed priority %d", priority);
        return;
    }
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for the scene graph; listener not added");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: listener with fixed priority %d is already registered", priority);
        return;
    }
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->paused_ = false;
    state_->listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_)
        return;
    state_->unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive) {
    if (!node)
        return;
    state_->forEachTarget(node, recursive, [this](const Node* n, const std::vector<Retained<EventListener>>& hit) {
        state_->pausedNodes.erase(n);  // the node is being cleaned up or destroyed: forget it
        for (const auto& listener : hit)
            if (listener->node_ == n)
                state_->unregister(listener.get());
    });
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool recursive) {
    if (!node)
        return;
    state_->forEachTarget(node, recursive, [this](const Node* n, const std::vector<Retained<EventListener>>& hit) {
        state_->pausedNodes.insert(n);
        for (const auto& listener : hit)
            if (listener->node_ == n)
                listener->paused_ = true;
    });
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node, bool recursive) {
    if (!node)
        return;
    state_->forEachTarget(node, recursive, [this](const Node* n, const std::vector<Retained<EventListener>>& hit) {
        state_->pausedNodes.erase(n);
        for (const auto& listener : hit)
            if (listener->node_ == n)
                listener->paused_ = false;
    });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<Retained<EventListener>> old;
    old.swap(state_->listeners);
    for (const auto& listener : old) {
        listener->registered_ = false;
        listener->node_ = nullptr;
        if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener.get()))
            touch->claimedTouches_.clear();
    }
    state_->touches.clear();
    state_->pausedNodes.clear();
}

void EventDispatcher::setEnabled(bool enabled) { state_->enabled = enabled; }

bool EventDispatcher::isEnabled() const { return state_->enabled; }

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchId, const Vec2& location) {
    State& state = *state_;
    const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;

    auto known = state.touches.find(touchId);
    if (phase == TouchPhase::Began && known != state.touches.end()) {
        // The same finger began again without ending: whoever holds the old touch loses it.
        dispatchTouch(TouchPhase::Cancelled, touchId, known->second.getLocation());
        known = state.touches.end();
    }
    if (known == state.touches.end()) {
        known = state.touches.emplace(touchId, Touch{}).first;
        known->second.setTouchInfo(touchId, location, true);
    } else {
        known->second.setTouchInfo(touchId, location, false);
    }
    // Listeners get a copy, so a nested dispatch that ends this finger cannot pull it away.
    Touch touch = known->second;
    if (ending)
        state.touches.erase(known);

    auto listeners = state.ordered<EventListenerTouchOneByOne>();
    auto claims = [touchId](const EventListenerTouchOneByOne& l) {
        return std::find(l.claimedTouches_.begin(), l.claimedTouches_.end(), touchId) != l.claimedTouches_.end();
    };
    auto dropClaim = [touchId](EventListenerTouchOneByOne& l) {
        std::erase(l.claimedTouches_, touchId);
    };

    if (!state.enabled) {
        if (ending)
            for (const auto& l : listeners)
                dropClaim(*l);
        return;
    }

    bool handled = false;
    for (const auto& listener : listeners) {
        EventListenerTouchOneByOne& l = *listener;
        if (phase == TouchPhase::Began) {
            if (!State::canHear(l) || !l.onTouchBegan)
                continue;
            if (!l.onTouchBegan(&touch))
                continue;
            handled = true;
            if (!l.registered_)
                continue;  // removed itself while claiming: nothing more will reach it
            if (!claims(l))
                l.claimedTouches_.push_back(touchId);
            if (l.swallow_)
                break;
            continue;
        }

        if (!claims(l))
            continue;
        if (!State::canHear(l)) {
            if (ending)
                dropClaim(l);  // a stale claim would swallow a later finger with this id
            continue;
        }
        if (ending)
            dropClaim(l);
        handled = true;
        const bool swallow = l.swallow_;
        switch (phase) {
        case TouchPhase::Moved:
            if (l.onTouchMoved)
                l.onTouchMoved(&touch);
            break;
        case TouchPhase::Ended:
            if (l.onTouchEnded)
                l.onTouchEnded(&touch);
            break;
        case TouchPhase::Cancelled:
            if (l.onTouchCancelled)
                l.onTouchCancelled(&touch);
            break;
        case TouchPhase::Began:
            break;
        }
        if (swallow)
            break;
    }
    if (ending) {
        // Claimers that were skipped (hidden, out of the scene) must not keep the finger either.
        for (const auto& listener : state.listeners)
            if (auto* touchListener = dynamic_cast<EventListenerTouchOneByOne*>(listener.get()))
                dropClaim(*touchListener);
    }
    if (handled)
        ++state.handledTouches;
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!state_->enabled)
        return;
    for (const auto& listener : state_->ordered<EventListenerKeyboard>()) {
        EventListenerKeyboard& l = *listener;
        if (!State::canHear(l))
            continue;
        const auto& callback = pressed ? l.onKeyPressed : l.onKeyReleased;
        if (callback)
            callback(key);
    }
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration) {
    if (!state_->enabled)
        return;
    for (const auto& listener : state_->ordered<EventListenerAcceleration>()) {
        EventListenerAcceleration& l = *listener;
        if (State::canHear(l) && l.onAcceleration)
            l.onAcceleration(acceleration);
    }
}

unsigned long EventDispatcher::getHandledTouchCount() const { return state_->handledTouches; }

std::size_t EventDispatcher::getListenerCount() const { return state_->listeners.size(); }

}  // namespace engine
