#include "action/InstantActions.h"

#include "scene/Node.h"

namespace bw {

namespace {

template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace

Show* Show::create() {
    return autoreleased(new Show());
}
Show* Show::clone() const {
    return create();
}
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}
ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
    return autoreleased(new Place(position));
}
Place* Place::clone() const {
    return create(position_);
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}
CallFunc* CallFunc::clone() const {
    return create(function_);
}
void CallFunc::update(float) {
    if (!target_ || !function_) return;
    // The function may stop this action (and release everything else of its node): this object
    // stays alive because whoever steps it holds a reference until the step returns.
    function_();
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(true);
}

}  // namespace bw
