#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RetainVector.h"
#include "engine/base/Retained.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Actions made of actions. All create()s return autoreleased actions and retain their parts; a
// null part (a failed create) is skipped with a log line, so the rest still runs.

// Runs its parts one after the other. A part that ends within a frame is finished exactly
// (update(1)) before the next one starts in the same frame.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;  // nullptr when a part has no reverse

private:
    Sequence() = default;
    RetainVector<FiniteTimeAction> actions_;
    std::vector<double> starts_;  // seconds from the sequence's start to each part's start
    std::size_t next_ = 0;        // the first part not yet finished
    bool started_ = false;        // whether part next_ has been started
};

// Runs its parts together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    Spawn() = default;
    RetainVector<FiniteTimeAction> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times; relative actions build on each other (a move by 10, three times,
// moves by 30).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

private:
    Repeat() = default;
    Retained<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned completed_ = 0;
};

// Restarts an action each time it ends, carrying over the time past its end; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RepeatForever() = default;
    Retained<ActionInterval> inner_;
};

}  // namespace engine
