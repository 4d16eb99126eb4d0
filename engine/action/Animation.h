#pragma once
// Frame animation: an Animation is a list of picture files shown one after another, each for
// the same delay; Animate plays it on a Sprite (on any other node it does nothing).

#include <string>
#include <vector>

#include "base/Ref.h"
#include "scene/Action.h"

namespace bw {

class Texture2D;

class Animation : public Ref {
public:
    /// An animation of `files` (picture file names), each shown `delayPerFrame` seconds.
    static Animation* create(const std::vector<std::string>& files = {}, float delayPerFrame = 0);
    /// Adds a frame showing the picture `file`.
    void addSpriteFrameWithFile(const std::string& file) { frames_.push_back(file); }
    const std::vector<std::string>& getFrames() const { return frames_; }
    /// Seconds each frame is shown.
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    /// How many times the frames play (1 by default).
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    /// Whether the sprite gets its own picture back when the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    /// Seconds for one pass over the frames.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

private:
    Animation() = default;
    std::vector<std::string> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

/// Plays an Animation on the target sprite. The duration (frames x delay x loops) is fixed when
/// the action is created.
class Animate : public ActionInterval {
public:
    /// Plays `animation` (nullptr when `animation` is null or has no frames).
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { progress(t); }
    void progress(double t) override;
    Animation* getAnimation() const { return animation_; }

private:
    explicit Animate(Animation* animation);
    Animation* animation_;  // retained
    RefPtr<Texture2D> original_;
    int shown_ = -1;  // the frame index on screen, -1 before the first
};

}  // namespace bw
