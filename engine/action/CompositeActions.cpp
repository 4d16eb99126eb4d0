#include "action/CompositeActions.h"

#include <algorithm>

namespace bw {

namespace {

constexpr double kEps = ActionInterval::kTimeEpsilon;

std::vector<FiniteTimeAction*> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        kept.push_back(a);
    }
    return kept;
}

void releaseAll(std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) a->release();
    actions.clear();
}

std::vector<FiniteTimeAction*> cloneAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(actions.size());
    for (const FiniteTimeAction* a : actions) copies.push_back(a->clone());
    return copies;
}

}  // namespace

// --- Sequence -------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence(actions);
    s->autorelease();
    return s;
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions) : actions_(retainAll(actions)) {
    double end = 0;
    for (FiniteTimeAction* a : actions_) {
        end += a->getDuration();
        ends_.push_back(end);
    }
    duration_ = static_cast<float>(end);
}

Sequence::~Sequence() {
    releaseAll(actions_);
}

Sequence* Sequence::clone() const {
    return create(cloneAll(actions_));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    next_ = 0;
    nextStarted_ = false;
}

void Sequence::stop() {
    ActionInterval::stop();
    if (nextStarted_ && next_ < actions_.size()) {
        nextStarted_ = false;
        actions_[next_]->stop();
    }
}

void Sequence::progress(double t) {
    if (!target_) return;
    double time = t * duration_;
    while (next_ < actions_.size()) {
        FiniteTimeAction* action = actions_[next_];
        if (!nextStarted_) {
            action->startWithTarget(target_);
            nextStarted_ = true;
        }
        double length = action->getDuration();
        double end = ends_[next_];
        if (t >= 1.0 || length <= 0 || time >= end - kEps) {
            action->progress(1.0);
            if (!target_) return;  // the action stopped this sequence
            nextStarted_ = false;
            action->stop();
            ++next_;
            continue;
        }
        action->progress(std::max(0.0, (time - (end - length)) / length));
        return;
    }
}

// --- Spawn ----------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn(actions);
    s->autorelease();
    return s;
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions) : actions_(retainAll(actions)) {
    float longest = 0;
    for (FiniteTimeAction* a : actions_) longest = std::max(longest, a->getDuration());
    duration_ = longest;
    finished_.assign(actions_.size(), true);
}

Spawn::~Spawn() {
    releaseAll(actions_);
}

Spawn* Spawn::clone() const {
    return create(cloneAll(actions_));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    ActionInterval::stop();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        finished_[i] = true;
        actions_[i]->stop();
    }
}

void Spawn::progress(double t) {
    if (!target_) return;
    double time = t * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        double length = action->getDuration();
        if (t >= 1.0 || length <= 0 || time >= length - kEps) {
            action->progress(1.0);
            if (!target_) return;
            finished_[i] = true;
            action->stop();
        } else {
            action->progress(std::max(0.0, time / length));
            if (!target_) return;
        }
    }
}

// --- Repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat(action, times);
    r->autorelease();
    return r;
}

Repeat::Repeat(FiniteTimeAction* action, unsigned times) : inner_(action), times_(times) {
    inner_->retain();
    duration_ = static_cast<float>(double(action->getDuration()) * times);
}

Repeat::~Repeat() {
    inner_->release();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    cycle_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    ActionInterval::stop();
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
}

void Repeat::progress(double t) {
    if (!target_) return;
    // Cycles are placed on the repeat's own clock, so the time past the end of one cycle is
    // already the time into the next.
    double length = inner_->getDuration();
    double time = t * duration_;
    while (cycle_ < times_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        double cycleStart = cycle_ * length;
        if (t >= 1.0 || length <= 0 || time >= cycleStart + length - kEps) {
            inner_->progress(1.0);
            if (!target_) return;
            innerRunning_ = false;
            inner_->stop();
            ++cycle_;
            continue;
        }
        inner_->progress(std::max(0.0, (time - cycleStart) / length));
        return;
    }
}

// --- RepeatForever --------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever(action);
    r->autorelease();
    return r;
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action) {
    inner_->retain();
}

RepeatForever::~RepeatForever() {
    inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    cycleElapsed_ = 0;
    firstStep_ = true;
    innerRunning_ = false;
}

void RepeatForever::stop() {
    Action::stop();
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    if (firstStep_) {
        firstStep_ = false;
        cycleElapsed_ = 0;
    } else {
        cycleElapsed_ += dt;
    }
    if (!innerRunning_) {
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    double length = inner_->getDuration();
    if (length <= kEps) {
        // A cycle of no length (an instant) runs once a frame.
        inner_->progress(1.0);
        if (!target_) return;
        innerRunning_ = false;
        inner_->stop();
        cycleElapsed_ = 0;
        return;
    }
    while (cycleElapsed_ >= length - kEps) {
        inner_->progress(1.0);
        if (!target_) return;
        inner_->stop();
        // The surplus of the finished cycle is time already spent in the next one.
        cycleElapsed_ -= length;
        inner_->startWithTarget(target_);
    }
    inner_->progress(std::max(0.0, cycleElapsed_ / length));
}

}  // namespace bw
