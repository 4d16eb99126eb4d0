#pragma once
// Actions made of actions: one after another (Sequence), all at once (Spawn), a number of
// times (Repeat) and for ever (RepeatForever).
//
// Timing rules the game relies on:
// - An instant action inside a Sequence fires in the frame where the sequence's clock reaches
//   its moment; a DelayTime(1) then a CallFunc fires on the frame where 1 s has elapsed.
// - When one frame crosses several boundaries, every action in between is finished
//   (update(1)) in order, so a chain of instants at one moment fires in order.
// - Repeats carry the surplus time of a finished cycle into the next, so long runs keep time.
// - If an inner action stops the composite (a callback that stops all actions of the node or
//   removes it), nothing further of the composite runs.

#include <type_traits>
#include <vector>

#include "scene/Action.h"

namespace bw {

namespace detail {
template <class T>
constexpr bool kIsFiniteActionArg = std::is_convertible_v<T, FiniteTimeAction*>;
}  // namespace detail

/// Runs its actions one after another.
class Sequence : public ActionInterval {
public:
    /// Runs `actions` in order (null entries are skipped).
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    /// Sequence::create(a, b, c) or Sequence::create(a, b, c, nullptr).
    template <class... T, class = std::enable_if_t<(sizeof...(T) > 0) &&
                                                   (detail::kIsFiniteActionArg<T> && ...)>>
    static Sequence* create(T... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    ~Sequence() override;

    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { progress(t); }
    void progress(double t) override;

private:
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<double> ends_;                // when each action ends, seconds from the start
    size_t next_ = 0;                         // the first action not yet finished
    bool nextStarted_ = false;
};

/// Runs its actions at the same time; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    /// Runs `actions` together (null entries are skipped).
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    /// Spawn::create(a, b) or Spawn::create(a, b, nullptr).
    template <class... T, class = std::enable_if_t<(sizeof...(T) > 0) &&
                                                   (detail::kIsFiniteActionArg<T> && ...)>>
    static Spawn* create(T... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    ~Spawn() override;

    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { progress(t); }
    void progress(double t) override;

private:
    explicit Spawn(const std::vector<FiniteTimeAction*>& actions);
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<bool> finished_;
};

/// Runs an action a number of times, one cycle after another.
class Repeat : public ActionInterval {
public:
    /// Runs `action` `times` times (nullptr when `action` is null).
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { progress(t); }
    void progress(double t) override;

private:
    Repeat(FiniteTimeAction* action, unsigned times);
    FiniteTimeAction* inner_;  // retained
    unsigned times_;
    unsigned cycle_ = 0;  // finished cycles
    bool innerRunning_ = false;
};

/// Runs an action again and again until it is stopped; it is never done.
class RepeatForever : public Action {
public:
    /// Repeats `action` for ever (nullptr when `action` is null).
    static RepeatForever* create(FiniteTimeAction* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    explicit RepeatForever(FiniteTimeAction* action);
    FiniteTimeAction* inner_;  // retained
    double cycleElapsed_ = 0;  // seconds into the current cycle
    bool firstStep_ = true;
    bool innerRunning_ = false;
};

}  // namespace bw
