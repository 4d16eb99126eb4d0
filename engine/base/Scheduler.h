#pragma once
// Timers: callbacks keyed by (target, key), run every frame or at an interval, in the order
// they were scheduled. A timer scheduled during a frame first runs on the next frame. A
// target's timers pause while it is paused (a node outside the running scene).

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace bw {

class Ref;

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    ~Scheduler();
    /// Schedules `callback` for `target` under `key`; an existing (target, key) timer is
    /// updated in place. interval 0 = every frame; `repeat` extra calls after the first.
    void schedule(Callback callback, Ref* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, Ref* target);
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const Ref* target) const;
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;
    /// Marks the start of a frame: timers scheduled from now on first run on the next frame.
    void beginFrame() { ++frame_; }
    /// Advances every timer by `dt` seconds and runs those that are due.
    void update(float dt);
    size_t size() const;

private:
    struct Timer;
    std::vector<Timer*> timers_;
    // A set: leaving a scene pauses every node of it, thousands on a full board.
    std::unordered_set<const Ref*> pausedTargets_;
    bool updating_ = false;
    uint64_t frame_ = 0;
};

}  // namespace bw
