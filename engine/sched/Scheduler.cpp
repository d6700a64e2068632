/*
 * Runs per-frame callbacks in priority order and then the timers, all from one update call that
 * first empties a queue of functions. Entries belong to a target pointer, by which they are found,
 * paused and removed. Removal only marks an entry dead; erasing waits until no update is running,
 * so callbacks can add and remove entries midway. Sequence numbers hold entries added by those
 * callbacks back until the next update. Only the function queue is locked, so the other calls
 * belong on the thread that runs update.
 */
#include "engine/sched/Scheduler.h"

#include <algorithm>

namespace engine {

struct Scheduler::Timer {
    Callback callback;
    const void* target = nullptr;
    std::string key;
    float interval = 0;
    unsigned repeat = 0;  // calls still allowed after the first; kRepeatForever for no limit
    float delay = 0;
    unsigned callsLeft = 1;  // unused when repeat is kRepeatForever
    // Scaled seconds counted towards the next call; the excess over a due time carries over, so
    // late frames do not make the timer drift.
    double elapsed = 0;
    bool firstCallDone = false;
    bool dead = false;
    std::uint64_t sequence = 0;  // timers created during an update skip that update
};

struct Scheduler::UpdateEntry {
    Callback callback;
    const void* target = nullptr;
    int priority = 0;
    bool dead = false;
    std::uint64_t sequence = 0;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// Dead entries may linger until the purge, so they are skipped; paused ones count.
std::size_t Scheduler::getScheduledCount() const {
    std::size_t count = 0;
    for (const auto& entry : updates_)
        count += !entry->dead;
    for (const auto& timer : timers_)
        count += !timer->dead;
    return count;
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback update) {
    // Keeps a target to one live update entry.
    unscheduleUpdate(target);
    auto entry = std::make_unique<UpdateEntry>();
    entry->callback = std::move(update);
    entry->target = target;
    entry->priority = priority;
    entry->sequence = nextSequence_++;
    // Lower priorities run first, and equal ones in the order they were scheduled: a new 0 among
    // -1, 0, 5 goes just before the 5.
    auto position = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                     [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    updates_.insert(position, std::move(entry));
    // The mark covers the whole target, so its timers stop as well. Passing false does not lift an
    // existing pause.
    if (paused)
        pausedTargets_[target] = true;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& entry : updates_) {
        if (entry->target == target && !entry->dead) {
            entry->dead = true;
            // Lets go of whatever the callback captured right away; a call in progress runs on
            // update's own copy.
            entry->callback = nullptr;
            needsPurge_ = true;
        }
    }
    if (!updating_)
        purgeDead();
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    for (const auto& timer : timers_)
        if (!timer->dead && timer->target == target && timer->key == key)
            return timer.get();
    return nullptr;
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                         const std::string& key) {
    // Key and target identify a timer. Scheduling it again changes the interval alone: the new
    // callback, repeat, delay and paused flag are ignored, and the elapsed time stays.
    if (Timer* existing = findTimer(key, target)) {
        existing->interval = interval;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = interval;
    timer->repeat = repeat;
    // The first call is not counted as a repeat, so a repeat of 2 makes three calls.
    timer->callsLeft = repeat == kRepeatForever ? 0 : repeat + 1;
    timer->delay = delay;
    timer->sequence = nextSequence_++;
    timers_.push_back(std::move(timer));
    if (paused)
        pausedTargets_[target] = true;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    if (Timer* timer = findTimer(key, target)) {
        timer->dead = true;
        needsPurge_ = true;
        if (!updating_)
            purgeDead();
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& timer : timers_)
        if (timer->target == target)
            timer->dead = true;
    for (auto& entry : updates_)
        if (entry->target == target)
            entry->dead = true;
    // The target's pause mark stays and also holds whatever it schedules next, until resumeTarget
    // or unscheduleAll.
    needsPurge_ = true;
    if (!updating_)
        purgeDead();
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_)
        timer->dead = true;
    for (auto& entry : updates_)
        entry->dead = true;
    pausedTargets_.clear();
    needsPurge_ = true;
    if (!updating_)
        purgeDead();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const { return findTimer(key, target); }

void Scheduler::pauseTarget(const void* target) { pausedTargets_[target] = true; }

void Scheduler::resumeTarget(const void* target) { pausedTargets_.erase(target); }

bool Scheduler::isTargetPaused(const void* target) const { return pausedTargets_.count(target) != 0; }

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard lock(queueMutex_);
    queued_.push_back(std::move(function));
}

void Scheduler::runMainThreadQueue() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(queueMutex_);
        // Swapped out under the lock but run without it, so a function can queue another without
        // deadlock; that one waits for the next update.
        work.swap(queued_);
    }
    for (auto& function : work)
        function();
}

// Must not run during an update, whose loops hold raw pointers to the entries; callers check
// updating_ first.
void Scheduler::purgeDead() {
    if (!needsPurge_)
        return;
    std::erase_if(updates_, [](const std::unique_ptr<UpdateEntry>& e) { return e->dead; });
    std::erase_if(timers_, [](const std::unique_ptr<Timer>& t) { return t->dead; });
    needsPurge_ = false;
}

void Scheduler::update(float rawDt) {
    runMainThreadQueue();
    const float dt = rawDt * timeScale_;
    // Read after the queue has run, so entries added by queued functions still take part in this
    // frame.
    const std::uint64_t frameSequence = nextSequence_;
    updating_ = true;

    // A snapshot: a callback may insert entries anywhere by priority, which would shift the
    // rest and call one twice. Nothing is freed while updating_, so the pointers stay valid.
    std::vector<UpdateEntry*> snapshot;
    snapshot.reserve(updates_.size());
    for (const auto& entry : updates_)
        snapshot.push_back(entry.get());
    for (UpdateEntry* entry : snapshot) {
        if (entry->dead || entry->sequence >= frameSequence || isTargetPaused(entry->target))
            continue;
        Callback callback = entry->callback;  // the entry may be unscheduled by its own call
        callback(dt);
    }

    // Goes by index because a callback may append a timer and move the vector's storage. The Timer
    // objects themselves stay put, each in its own allocation.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer* timer = timers_[i].get();
        if (timer->dead || timer->sequence >= frameSequence || isTargetPaused(timer->target))
            continue;
        timer->elapsed += dt;
        // Catch up when one frame spans several intervals, but never loop on a zero interval.
        while (!timer->dead) {
            // The first call comes after the delay, or after one interval when there is none.
            const double first = timer->delay > 0 ? timer->delay : std::max(timer->interval, 0.0f);
            const double due = timer->firstCallDone ? std::max(timer->interval, 0.0f) : first;
            // Interval 0.5 with delay 2 calls at 2, 2.5 and 3 seconds. The small slack accepts
            // frame times that add up to just under the due time.
            if (timer->elapsed + 1e-6 < due)
                break;
            // With interval 0.1, a frame of 0.35 makes three calls and leaves 0.05 for the next.
            timer->elapsed -= due;
            timer->firstCallDone = true;
            if (timer->repeat != kRepeatForever) {
                // Marked dead before its last call, so that the callback can schedule the same key
                // afresh: findTimer passes over dead timers.
                if (timer->callsLeft == 0 || --timer->callsLeft == 0) {
                    timer->dead = true;
                    needsPurge_ = true;
                }
            }
            Callback callback = timer->callback;  // the timer may be unscheduled by its own call
            // Each caught-up call stands for one interval, not for the whole frame.
            callback(timer->interval > 0 ? timer->interval : dt);
            // Without an interval the due time stays 0 and the loop would not end, so such a timer
            // gets one call per frame, and time left over from its delay is dropped.
            if (timer->interval <= 0) {
                timer->elapsed = 0;
                break;
            }
        }
    }

    updating_ = false;
    purgeDead();
}

}  // namespace engine
