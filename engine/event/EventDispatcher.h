#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Node;

// One finger on the screen. Locations are in design points (y up), as the director converts them.
class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // Used by the dispatcher only.
    void setTouchInfo(int id, const Vec2& location, bool isStart);

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

enum class KeyCode { Unknown, Back, Menu, Enter, Space, Left, Right, Up, Down };

struct Acceleration {
    double x = 0, y = 0, z = 0;
    double timestamp = 0;
};

// Base of every listener. A listener registered for a node (scene-graph priority) is paused while
// the node is not in the running scene and removed when the node is cleaned up; one registered
// with a fixed priority lives until it is removed.
class EventListener : public Ref {
public:
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    Node* getAssociatedNode() const { return node_; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;  // link: the node removes its listeners before it goes away
    int fixedPriority_ = 0;
};

// Claims a touch in onTouchBegan by returning true; the claimed touch's moves, end or cancel
// then go to this listener only. With swallowing on, a claimed touch reaches no listener behind.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() = default;
    bool swallow_ = false;
    std::vector<int> claimedTouches_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

private:
    EventListenerKeyboard() = default;
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(const Acceleration&)> callback);
    std::function<void(const Acceleration&)> onAcceleration;

private:
    EventListenerAcceleration() = default;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Routes input to listeners. Scene-graph listeners are asked front-most first (the reverse of
// drawing order); fixed-priority ones by priority, lower first, before (priority < 0) or after
// (priority > 0) the scene-graph ones. Adding or removing listeners while dispatching is safe:
// changes take effect for the next event.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);  // priority != 0
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void pauseEventListenersForTarget(const Node* node, bool recursive = false);
    void resumeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeAllEventListeners();
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // Input entry points, called by the program (or the test driver) with design points.
    void dispatchTouch(TouchPhase phase, int touchId, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchAcceleration(const Acceleration& acceleration);

    // How many touch events some listener claimed or received since start (the monkey uses it).
    unsigned long getHandledTouchCount() const;
    // Listeners registered now (the memory benchmark looks for leftovers).
    std::size_t getListenerCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
