#include "scene/Action.h"

namespace bw {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

void Action::update(float) {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void ActionInterval::step(float dt) {
    if (firstStep_) {
        firstStep_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    double t = isDone() ? 1.0 : elapsed_ / duration_;
    progress(t < 0 ? 0 : t);
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kTimeEpsilon;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Done first: the work may stop this very action (a callback that stops all actions).
    done_ = true;
    progress(1.0);
}

}  // namespace bw
