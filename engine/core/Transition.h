#pragma once
// Scene changes with a picture in between. A transition scene holds the outgoing and the
// incoming scene: the incoming scene's timers and actions start when the transition starts;
// input is held off from the start to the end; at the end the outgoing scene is destroyed and
// the incoming one becomes the running scene. The transition only borrows input and never
// touches the screens' switch: at its end input is on unless a screen switched it off.
//   fade:      a black layer fades in over the first half, the scenes swap at the midpoint,
//              and it fades out over the second half;
//   radial_cw: the incoming scene is revealed by a hand sweeping clockwise from 12 o'clock;
//   fade_tr:   the outgoing scene, cut into tiles, shrinks away in a diagonal wave from the
//              bottom-left to the top-right corner.

#include <string>

#include "base/Ref.h"
#include "scene/Scene.h"

namespace bw {

class Texture2D;

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    /// Elapsed fraction of the transition, 0..1.
    float getProgress() const;
    /// The name the trace shows ("fade", "radial_cw", "fade_tr").
    virtual std::string getTransitionName() const = 0;
    std::string getDescription() const override { return "Transition"; }

    /// Starts the transition from `out` (may be null); called by the director.
    void start(Scene* out);
    /// Destroys both scenes without finishing (a newer scene replaced the transition).
    void abandon();
    void visit(RenderQueue& queue, const AffineTransform& parentToCanvas) override;

    /// Second-phase construction: `in` is the scene that comes.
    bool initWithScene(float duration, Scene* in);

protected:
    TransitionScene() = default;
    /// Draws both scenes for the current progress.
    virtual void drawTransition(RenderQueue& queue, const AffineTransform& toCanvas, float t) = 0;
    void finish();
    /// Ends the transition's hold on input (once; nothing when it holds none).
    void giveInputBack();

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    bool holdingInput_ = false;
    /// The outgoing scene's picture (radial and tiled transitions), window-sized.
    RefPtr<Texture2D> picture_;
};

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    std::string getTransitionName() const override { return "fade"; }

protected:
    void drawTransition(RenderQueue& queue, const AffineTransform& toCanvas, float t) override;
};

class TransitionRadialCW : public TransitionScene {
public:
    static TransitionRadialCW* create(float duration, Scene* scene);
    std::string getTransitionName() const override { return "radial_cw"; }

protected:
    void drawTransition(RenderQueue& queue, const AffineTransform& toCanvas, float t) override;
};

class TransitionTiledFadeTR : public TransitionScene {
public:
    static TransitionTiledFadeTR* create(float duration, Scene* scene);
    std::string getTransitionName() const override { return "fade_tr"; }

protected:
    void drawTransition(RenderQueue& queue, const AffineTransform& toCanvas, float t) override;
};

}  // namespace bw
