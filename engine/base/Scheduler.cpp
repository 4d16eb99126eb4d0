#include "base/Scheduler.h"

#include <algorithm>

#include "base/Ref.h"

namespace bw {

struct Scheduler::Timer {
    Callback callback;
    Ref* target;
    std::string key;
    double interval;
    unsigned repeat;     // calls left after the next one; kRepeatForever = endless
    double delay;        // before the first call
    double elapsed = 0;  // since the last call (or since scheduling)
    bool firstCall = true;
    bool removed = false;
    uint64_t bornFrame = 0;  // the frame it was scheduled in: it first runs on the next one
};

namespace {
// Timers compare accumulated float frame times with their interval; 60 steps of 1/60 s must
// reach 1.0 s exactly as a person counts it.
constexpr double kEpsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    for (Timer* t : timers_) delete t;
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    for (Timer* t : timers_) {
        if (!t->removed && t->target == target && t->key == key) {
            // Rescheduling an existing timer only changes its timing, as a person expects.
            t->callback = std::move(callback);
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            return;
        }
    }
    auto* t = new Timer{std::move(callback), target, key, interval, repeat, delay};
    t->bornFrame = frame_;
    timers_.push_back(t);
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    for (Timer* t : timers_)
        if (t->target == target && t->key == key) t->removed = true;
    if (!updating_) update(-1);  // sweep at once outside a frame
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (Timer* t : timers_)
        if (t->target == target) t->removed = true;
    pausedTargets_.erase(target);
    if (!updating_) update(-1);
}

void Scheduler::unscheduleAll() {
    for (Timer* t : timers_) t->removed = true;
    pausedTargets_.clear();
    if (!updating_) update(-1);
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    for (const Timer* t : timers_)
        if (!t->removed && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::pauseTarget(Ref* target) {
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(Ref* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    return pausedTargets_.count(target) != 0;
}

size_t Scheduler::size() const {
    return std::count_if(timers_.begin(), timers_.end(),
                         [](const Timer* t) { return !t->removed; });
}

void Scheduler::update(float dt) {
    // dt < 0 only sweeps removed timers (used outside a frame).
    if (dt >= 0 && !updating_) {
        updating_ = true;
        // Index loop: callbacks may schedule new timers (appended; they wait a frame).
        for (size_t i = 0; i < timers_.size(); ++i) {
            Timer* t = timers_[i];
            if (t->removed || t->bornFrame == frame_ || isTargetPaused(t->target)) continue;
            t->elapsed += dt;
            double due = t->firstCall ? t->delay + (t->delay > 0 ? 0 : t->interval) : t->interval;
            if (t->elapsed + kEpsilon < due) continue;
            bool last = t->repeat == 0;
            if (!last && t->repeat != kRepeatForever) --t->repeat;
            float reported = static_cast<float>(t->elapsed);
            t->elapsed = 0;
            t->firstCall = false;
            if (last) t->removed = true;
            // The target stays alive while its callback runs, even if it removes itself.
            Ref* target = t->target;
            if (target) target->retain();
            Callback callback = t->callback;
            callback(reported);
            if (target) target->release();
        }
        updating_ = false;
    }
    if (updating_) return;
    auto dead = std::stable_partition(timers_.begin(), timers_.end(),
                                      [](const Timer* t) { return !t->removed; });
    for (auto it = dead; it != timers_.end(); ++it) delete *it;
    timers_.erase(dead, timers_.end());
}

}  // namespace bw
