#include "action/Ease.h"

#include <cmath>

namespace bw {

namespace {

constexpr double kBackOvershoot = 1.70158;
constexpr double kPi = 3.14159265358979323846;

template <class T>
T* autoreleased(T* ease) {
    ease->autorelease();
    return ease;
}

}  // namespace

ActionEase::ActionEase(ActionInterval* inner)
    : ActionInterval(inner->getDuration()), inner_(inner) {
    inner_->retain();
}

ActionEase::~ActionEase() {
    inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    bool running = target_ != nullptr;
    ActionInterval::stop();
    if (running) inner_->stop();
}

void ActionEase::progress(double t) {
    if (!target_) return;
    // The ends are passed through untouched so that the inner action finishes exactly.
    inner_->progress(t >= 1.0 ? 1.0 : t <= 0.0 ? 0.0 : curve(t));
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return action ? autoreleased(new EaseBackOut(action)) : nullptr;
}
EaseBackOut* EaseBackOut::clone() const {
    return create(inner_->clone());
}
double EaseBackOut::curve(double t) const {
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return action ? autoreleased(new EaseBackIn(action)) : nullptr;
}
EaseBackIn* EaseBackIn::clone() const {
    return create(inner_->clone());
}
double EaseBackIn::curve(double t) const {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseIn(action, rate)) : nullptr;
}
EaseIn* EaseIn::clone() const {
    return create(inner_->clone(), rate_);
}
double EaseIn::curve(double t) const {
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseOut(action, rate)) : nullptr;
}
EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}
double EaseOut::curve(double t) const {
    return std::pow(t, 1.0 / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return action ? autoreleased(new EaseInOut(action, rate)) : nullptr;
}
EaseInOut* EaseInOut::clone() const {
    return create(inner_->clone(), rate_);
}
double EaseInOut::curve(double t) const {
    t *= 2;
    if (t < 1) return 0.5 * std::pow(t, rate_);
    return 1.0 - 0.5 * std::pow(2 - t, rate_);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return action ? autoreleased(new EaseSineInOut(action)) : nullptr;
}
EaseSineInOut* EaseSineInOut::clone() const {
    return create(inner_->clone());
}
double EaseSineInOut::curve(double t) const {
    return -0.5 * (std::cos(kPi * t) - 1);
}

}  // namespace bw
