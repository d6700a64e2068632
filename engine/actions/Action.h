#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. An action runs on one target at a time: the action
// manager calls startWithTarget, then step(dt) every frame until isDone(), then stop().
// Actions are reference counted; runAction retains them until they finish.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // Advances by dt seconds of game time.
    virtual void step(float dt) = 0;
    // Applies the state at progress t in [0, 1].
    virtual void update(float) {}
    // A fresh, autoreleased copy that has not started.
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;  // the node this action changes; it outlives the running action

private:
    int tag_ = kInvalidTag;
};

// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    // The reverse where it has a meaning; nullptr otherwise.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0;
};

// Lasts `duration` seconds and calls update(t) each step with t = elapsed / duration.
// Elapsed time counts every dt from the first step on and is kept in double precision, so an
// action of d seconds is done after exactly the frames that add up to d, and the last update
// is always update(1).
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    // Durations of 0 are allowed and finish on their first step.
    bool initWithDuration(float duration);

private:
    double elapsed_ = 0;
};

// Done on its first step, which calls update(1).
class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    ActionInstant* clone() const override = 0;

private:
    bool done_ = false;
};

}  // namespace engine
