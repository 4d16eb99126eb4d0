#pragma once
// Actions that happen at one moment: show, hide, place, call a function, remove the node.
// Run directly they fire on their first step (the frame after runAction); inside a Sequence,
// in the frame where the sequence reaches them.

#include <functional>

#include "base/Types.h"
#include "scene/Action.h"

namespace bw {

/// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;

private:
    Show() = default;
};

/// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;

private:
    Hide() = default;
};

/// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;

private:
    ToggleVisibility() = default;
};

/// Puts the node at a position.
class Place : public ActionInstant {
public:
    /// Places the node at `position` (parent space, points).
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

private:
    explicit Place(const Vec2& position) : position_(position) {}
    Vec2 position_;
};

/// Calls a function. The function may stop the node's actions or remove the node.
class CallFunc : public ActionInstant {
public:
    /// Calls `function` once when the action fires.
    static CallFunc* create(std::function<void()> function);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    explicit CallFunc(std::function<void()> function) : function_(std::move(function)) {}
    std::function<void()> function_;
};

/// Removes the node from its parent, stopping its actions, timers and listeners.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    RemoveSelf() = default;
};

}  // namespace bw
