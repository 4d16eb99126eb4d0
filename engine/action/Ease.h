#pragma once
// Ease wrappers: run an interval action with its progress reshaped by a curve. Every curve
// maps 0 to 0 and 1 to 1 exactly, so an eased action ends exactly where the plain one does;
// EaseBackOut overshoots on the way.

#include "scene/Action.h"

namespace bw {

/// The base of the ease wrappers: same duration as the inner action, progress through curve().
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { progress(t); }
    void progress(double t) override;
    ActionInterval* getInnerAction() const { return inner_; }
    /// The eased progress for linear progress `t` (0..1).
    virtual double curve(double t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner);
    ActionInterval* inner_;  // retained
};

/// Starts past the target and settles back (overshoot 1.70158, about 10 %).
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    double curve(double t) const override;

private:
    using ActionEase::ActionEase;
};

/// Pulls back a little before going forward (the mirror of EaseBackOut).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    double curve(double t) const override;

private:
    using ActionEase::ActionEase;
};

/// The base of the eases with a rate (the exponent of the curve).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }

protected:
    EaseRateAction(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float rate_;
};

/// Starts slowly: t^rate.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    double curve(double t) const override;

private:
    using EaseRateAction::EaseRateAction;
};

/// Ends slowly: t^(1/rate).
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    double curve(double t) const override;

private:
    using EaseRateAction::EaseRateAction;
};

/// Starts and ends slowly: EaseIn for the first half, its mirror for the second.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    double curve(double t) const override;

private:
    using EaseRateAction::EaseRateAction;
};

/// Starts and ends slowly along half a cosine wave.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    EaseSineInOut* clone() const override;
    double curve(double t) const override;

private:
    using ActionEase::ActionEase;
};

}  // namespace bw
