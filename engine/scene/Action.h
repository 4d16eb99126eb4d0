#pragma once
// The action base classes. An action changes its target node over time; the action manager
// steps it once per frame. Interval actions run for a duration: their first step only records
// the start (elapsed 0), later steps add the frame's dt, and they end in the frame where the
// elapsed time reaches the duration. Instant actions do their work in their first step.
//
// Composite actions (Sequence, Spawn, Repeat, ease wrappers) drive their inner actions with
// progress(t) instead of step(dt), so that one clock (the outer action's) decides every
// boundary.

#include "base/Ref.h"

namespace bw {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    /// A fresh copy with the same settings, not started (autoreleased).
    virtual Action* clone() const = 0;
    /// Binds the action to `target` and records its starting state.
    virtual void startWithTarget(Node* target);
    /// Ends the action (finished or removed); it no longer touches its target.
    virtual void stop();
    /// Advances the action by one frame of `dt` seconds.
    virtual void step(float dt) = 0;
    /// Applies the state at progress `t` (0 = start, 1 = end; eases may go past either end).
    virtual void update(float t);
    virtual bool isDone() const { return true; }

    /// The node being changed, or nullptr when not running.
    Node* getTarget() const { return target_; }
    /// The node the action was last started on (kept after stop).
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

/// An action with a known duration (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    /// Duration in seconds.
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    /// update() with the progress in double precision. Composites override it so that the
    /// boundaries of long sequences and many repeats stay exact; leaves keep the default.
    virtual void progress(double t) { update(static_cast<float>(t)); }

protected:
    FiniteTimeAction() = default;
    float duration_ = 0;
};

/// An action that runs over `duration` seconds.
class ActionInterval : public FiniteTimeAction {
public:
    /// Frame times are floats summed in double: 60 steps of 1/60 s must count as 1 s.
    static constexpr double kTimeEpsilon = 1e-6;

    ActionInterval* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds run so far (0 on the first step).
    double getElapsed() const { return elapsed_; }

protected:
    ActionInterval() = default;
    explicit ActionInterval(float duration) { duration_ = duration; }

    double elapsed_ = 0;
    bool firstStep_ = true;
};

/// An action that happens at one moment: it does its work on its first step and is done.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() = default;
    bool done_ = false;
};

}  // namespace bw
