#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Runs callbacks as game time advances: per-frame updates, callbacks every interval, once after
// a delay. Everything is keyed by a target (any object; nodes use themselves), so a target's
// callbacks can be paused, resumed and dropped together. Main thread only, except
// performFunctionInMainThread.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `update` every frame with the frame's dt. Lower priorities run first.
    // One update per target; scheduling again replaces it.
    void scheduleUpdate(void* target, int priority, bool paused, Callback update);
    void unscheduleUpdate(void* target);

    // Calls `callback` every `interval` seconds (0: every frame) after a first wait of `delay`,
    // `repeat` more times after the first call (kRepeatForever: until unscheduled). The key
    // names it within its target; scheduling an existing key again only changes its interval.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0.0f, paused, key);
    }
    // Calls `callback` once, `delay` seconds from now.
    void scheduleOnce(Callback callback, void* target, float delay, bool paused, const std::string& key) {
        schedule(std::move(callback), target, 0.0f, 0, delay, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    // Keeps the target's paused state: a paused node that reschedules stays paused.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    // Updates and callbacks still scheduled (the memory benchmark looks for leftovers).
    std::size_t getScheduledCount() const;

    // A paused target's updates and callbacks wait; their time does not advance.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: queues work for the main thread, run at the start of the next update().
    void performFunctionInMainThread(std::function<void()> function);

    // Game time flows at this rate (1: real time).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Advances everything by dt seconds of game time. Callbacks may schedule and unschedule
    // anything, including themselves; what is added during an update first runs in the next one.
    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;

    void runMainThreadQueue();
    void purgeDead();
    Timer* findTimer(const std::string& key, const void* target) const;

    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // kept sorted by priority, stable
    std::vector<std::unique_ptr<Timer>> timers_;         // in scheduling order
    std::unordered_map<const void*, bool> pausedTargets_;  // present = paused
    bool updating_ = false;
    bool needsPurge_ = false;
    float timeScale_ = 1.0f;
    std::uint64_t nextSequence_ = 0;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace engine
