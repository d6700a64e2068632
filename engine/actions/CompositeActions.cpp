/*
 * Builds larger actions by driving parts from the parent's progress: Sequence, Spawn and Repeat
 * turn t back into seconds, find which parts are due and pass each its own fraction. RepeatForever
 * has no duration, so it steps its inner action with frame time instead. A part that reaches its
 * end gets update(1) and then stop, and the first three record this so that their own stop reaches
 * only parts still running.
 */
#include "engine/actions/CompositeActions.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

namespace {

// Frame steps of 1/60 s do not add up to round numbers; parts ending this close to now are done.
constexpr double kTimeEpsilon = 1e-5;

template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// The order is kept and the logged index is the one in the caller's list. If nothing is left the
// composite is still created, with duration 0.
RetainVector<FiniteTimeAction> keepParts(const std::vector<FiniteTimeAction*>& actions, const char* kind) {
    RetainVector<FiniteTimeAction> parts;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!actions[i]) {
            log("%s: part %zu is null; skipped", kind, i);
            continue;
        }
        parts.pushBack(actions[i]);
    }
    return parts;
}

// Parts hold the state of their own run, so a copy of a composite needs its own parts.
std::vector<FiniteTimeAction*> clones(const RetainVector<FiniteTimeAction>& parts) {
    std::vector<FiniteTimeAction*> copies;
    for (const FiniteTimeAction* part : parts)
        copies.push_back(part->clone());
    return copies;
}

// A part without length is over once reached, and returning 1 early avoids a division by zero. For
// now = 1.5, start = 1 and duration = 2 the result is 0.25.
float fraction(double now, double start, float duration) {
    if (duration <= 0)
        return 1;
    if (now - start < kTimeEpsilon)
        return 0;  // a part just reached starts exactly on its first value
    return static_cast<float>(std::clamp((now - start) / duration, 0.0, 1.0));
}

}  // namespace

// ---- Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* sequence = new Sequence();
    sequence->actions_ = keepParts(actions, "Sequence");
    // Summed in double so that many float durations add little rounding. Parts of 1, 0.5 and 2 s
    // get starts 0, 1 and 1.5 and a duration of 3.5.
    double total = 0;
    for (const FiniteTimeAction* part : sequence->actions_) {
        sequence->starts_.push_back(total);
        total += part->getDuration();
    }
    sequence->initWithDuration(static_cast<float>(total));
    return autoreleased(sequence);
}

// No part starts here. update starts each one when its turn comes, so it begins from what the
// earlier parts left behind.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    next_ = 0;
    started_ = false;
}

// With parts of 1 s and 2 s, an update at t = 0.4 is 1.2 s in: the first part is finished, then
// the second is started and gets 0.1. At t = 1 the time tests are bypassed, so all remaining parts
// run to their end, whatever rounding did to their start times.
void Sequence::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    while (next_ < actions_.size()) {
        FiniteTimeAction* part = actions_[next_];
        const double start = starts_[next_];
        if (next_ > 0 && now + kTimeEpsilon < start && t < 1)
            return;
        if (!started_) {
            part->startWithTarget(target_);
            started_ = true;
        }
        const float partDuration = part->getDuration();
        if (t < 1 && now + kTimeEpsilon < start + partDuration) {
            part->update(fraction(now, start, partDuration));
            return;
        }
        // Finish it exactly, then go on to the next part within the same update.
        Retained<FiniteTimeAction> keep(part);  // the part may remove our target and with it us
        part->update(1);
        part->stop();
        ++next_;
        started_ = false;
    }
}

// At most one part is running: update has stopped the earlier ones and not yet started the later
// ones. After a full run next_ is past the end and there is nothing to stop.
void Sequence::stop() {
    if (started_ && next_ < actions_.size())
        actions_[next_]->stop();
    started_ = false;
    ActionInterval::stop();
}

Sequence* Sequence::clone() const { return create(clones(actions_)); }

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto part = actions_.raw().rbegin(); part != actions_.raw().rend(); ++part) {
        FiniteTimeAction* back = (*part)->reverse();
        // create would skip a null part and return a reverse with a piece missing, so the whole
        // reverse fails instead.
        if (!back)
            return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

// ---- Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* spawn = new Spawn();
    spawn->actions_ = keepParts(actions, "Spawn");
    float longest = 0;
    for (const FiniteTimeAction* part : spawn->actions_)
        longest = std::max(longest, part->getDuration());
    spawn->initWithDuration(longest);
    return autoreleased(spawn);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared on each start so that the same Spawn can run again.
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* part : actions_)
        part->startWithTarget(target);
}

// With parts of 1 s and 2 s, t = 0.5 is 1 s in: the first part is finished and the second gets
// 0.5. Finished parts are skipped from then on, so each ends once per run.
void Spawn::update(float t) {
    const double now = static_cast<double>(t) * duration_;
    Retained<Spawn> keep(this);  // a part may remove our target and with it us
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i])
            continue;
        FiniteTimeAction* part = actions_[i];
        const float partDuration = part->getDuration();
        if (t < 1 && now + kTimeEpsilon < partDuration) {
            part->update(fraction(now, 0, partDuration));
            continue;
        }
        part->update(1);
        part->stop();
        finished_[i] = true;
    }
}

// finished_ is empty before the first start, hence the second bound. Marking everything finished
// also makes an update loop that is still under way pass over the remaining parts.
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size() && i < finished_.size(); ++i)
        if (!finished_[i])
            actions_[i]->stop();
    finished_.assign(finished_.size(), true);
    ActionInterval::stop();
}

Spawn* Spawn::clone() const { return create(clones(actions_)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const FiniteTimeAction* part : actions_) {
        FiniteTimeAction* back = part->reverse();
        if (!back)
            return nullptr;
        reversed.push_back(back);
    }
    return create(reversed);
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log("Repeat: no action to repeat");
        return nullptr;
    }
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = times;
    repeat->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return autoreleased(repeat);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // With times_ at 0 the inner action is never started, and update and stop leave it alone too.
    completed_ = 0;
    if (times_ > 0)
        inner_->startWithTarget(target);
}

// An inner action of 1 s repeated 3 times is 1.5 s in at t = 0.5: one round is completed and the
// second gets 0.5. A long frame may complete several rounds here.
void Repeat::update(float t) {
    const double loop = inner_->getDuration();
    const double now = static_cast<double>(t) * duration_;
    Retained<Repeat> keep(this);
    while (completed_ < times_) {
        // Rounds without length wait for t = 1 and then all run in that one update.
        if (t < 1 && (loop <= 0 || now + kTimeEpsilon < (completed_ + 1) * loop))
            break;
        inner_->update(1);
        inner_->stop();
        // Restarted only if another round follows, so after the last one the inner action stays
        // stopped.
        if (++completed_ < times_)
            inner_->startWithTarget(target_);
    }
    if (completed_ < times_ && loop > 0)
        inner_->update(fraction(now, completed_ * loop, static_cast<float>(loop)));
}

void Repeat::stop() {
    if (completed_ < times_)
        inner_->stop();
    // Also ends the loop in update when this stop was called from within a round.
    completed_ = times_;
    ActionInterval::stop();
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    return back ? create(back, times_) : nullptr;
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: no action to repeat");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    return autoreleased(repeat);
}

void RepeatForever::startWithTarget(Node* target) {
    // The base is Action, not ActionInterval, as there is no total duration to track.
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    Retained<RepeatForever> keep(this);
    inner_->step(dt);
    // A zero-length action runs once a frame; a longer one may end several times in a long frame.
    for (int rounds = 0; inner_->isDone() && target_ && rounds < 10000; ++rounds) {
        // Read before the restart begins a new round. An inner action of 1 s that has elapsed 1.25
        // s is restarted and stepped by the remaining 0.25, so the rounds do not drift. The round
        // limit bounds the work in one frame for very short actions.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0 || over <= 0)
            break;
        inner_->step(static_cast<float>(over));
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    FiniteTimeAction* back = inner_->reverse();
    // Yields null both for a missing reverse and for one that is not an interval action, which
    // step could not drive.
    auto* interval = dynamic_cast<ActionInterval*>(back);
    return interval ? create(interval) : nullptr;
}

}  // namespace engine
