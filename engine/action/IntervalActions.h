#pragma once
// Actions that change a node over a duration: moves, jumps, scales, turns, fades and waits.
//
// Moves and jumps stack: each frame they apply only the change since their own last step on
// top of wherever the node is now, so a move and a jump running together on one node add up,
// and a node moved by hand during a move keeps that offset.
//
// Sequence, Spawn, Repeat and RepeatForever live in CompositeActions.h (included below).

#include <cstdint>

#include "base/Types.h"
#include "scene/Action.h"

namespace bw {

/// Moves the node by `delta` points over the duration.
class MoveBy : public ActionInterval {
public:
    /// Moves by `delta` points in `duration` seconds.
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;  // the position this action set last
};

/// Moves the node to `position` over the duration (stacks like MoveBy).
class MoveTo : public MoveBy {
public:
    /// Moves to `position` (parent space, points) in `duration` seconds.
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()), end_(position) {}
    Vec2 end_;
};

/// Moves the node by `delta` in `jumps` parabolic hops of `height` points.
class JumpBy : public ActionInterval {
public:
    /// Hops `jumps` times (height in points) while moving by `delta` in `duration` seconds.
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps) {}
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
    Vec2 previous_;
};

/// Hops the node to `position` (stacks like JumpBy).
class JumpTo : public JumpBy {
public:
    /// Hops `jumps` times (height in points) to `position` in `duration` seconds.
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, Vec2(), height, jumps), end_(position) {}
    Vec2 end_;
};

/// Scales the node to the given x and y factors.
class ScaleTo : public ActionInterval {
public:
    /// Scales to `scale` on both axes in `duration` seconds.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
    float deltaX_ = 0, deltaY_ = 0;
};

/// Multiplies the node's scale by the given factors.
class ScaleBy : public ScaleTo {
public:
    /// Multiplies the scale by `scale` on both axes in `duration` seconds.
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float sx, float sy) : ScaleTo(duration, sx, sy) {}
};

/// Turns the node to an angle the shortest way round (from 350 to 10 it turns +20 degrees).
class RotateTo : public ActionInterval {
public:
    /// Turns to `degrees` (clockwise positive) in `duration` seconds; ends exactly on it.
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    float end_;
    float start_ = 0;
    float diff_ = 0;  // the turn, in (-180, 180]
};

/// Turns the node by an angle.
class RotateBy : public ActionInterval {
public:
    /// Turns by `degrees` (clockwise positive) in `duration` seconds.
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), angle_(degrees) {}
    float angle_;
    float start_ = 0;
};

/// Fades the node's opacity to a value.
class FadeTo : public ActionInterval {
public:
    /// Fades to `opacity` (0..255) in `duration` seconds.
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), to_(opacity) {}
    uint8_t to_;
    uint8_t from_ = 255;
};

/// Fades from the current opacity to fully opaque (255).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

/// Fades from the current opacity to fully transparent (0).
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

/// Does nothing for a while (a pause inside a Sequence).
class DelayTime : public ActionInterval {
public:
    /// Waits `duration` seconds.
    static DelayTime* create(float duration);
    DelayTime* clone() const override;

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace bw

#include "action/CompositeActions.h"
