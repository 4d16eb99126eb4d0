#include "action/Animation.h"

#include <cmath>

#include "gfx/Texture2D.h"
#include "scene/Sprite.h"

namespace bw {

Animation* Animation::create(const std::vector<std::string>& files, float delayPerFrame) {
    auto* a = new Animation();
    a->frames_ = files;
    a->delayPerUnit_ = delayPerFrame;
    a->autorelease();
    return a;
}

Animate* Animate::create(Animation* animation) {
    if (!animation || animation->getFrames().empty()) return nullptr;
    auto* a = new Animate(animation);
    a->autorelease();
    return a;
}

Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())),
      animation_(animation) {
    animation_->retain();
}

Animate::~Animate() {
    animation_->release();
}

Animate* Animate::clone() const {
    return create(animation_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    shown_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = sprite ? sprite->getTexture() : nullptr;
}

void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (sprite && animation_->getRestoreOriginalFrame()) sprite->setTexture(original_.get());
    original_.reset();
    ActionInterval::stop();
}

void Animate::progress(double t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite) return;
    const auto& frames = animation_->getFrames();
    const int count = static_cast<int>(frames.size());
    const double delay = animation_->getDelayPerUnit();
    int frame = count - 1;
    if (t < 1.0 && delay > 0) {
        // Frame k shows from k x delay on; the tolerance lets summed frame times land on it.
        double shownFrames = std::floor((t * duration_ + kTimeEpsilon) / delay);
        frame = shownFrames < 0 ? 0 : static_cast<int>(std::fmod(shownFrames, count));
    }
    if (frame == shown_) return;
    shown_ = frame;
    sprite->setTexture(frames[frame]);
}

}  // namespace bw
