#pragma once
// The director runs the game: it owns the running scene, the scheduler, the action manager and
// the event dispatcher, and advances everything one frame at a time.
//
// A frame (mainLoop):
//   1. input received since the last frame is dispatched;
//   2. the action manager steps every action, then the scheduler runs due timers in the order
//      they were scheduled;
//   3. a pending scene replacement takes effect (the last request of the frame wins; the old
//      scene is destroyed with its children, actions, timers and listeners);
//   4. the frame is drawn (when a drawing backend is installed), unless nothing it would show
//      changed since the last frame drawn (Node::visualChangeCount, the window's size, a
//      scene change, requestRedraw): a screen at rest costs the loop almost nothing, while
//      its actions and timers run as ever;
//   5. the autorelease pool is drained; after a scene change, pictures that no node shows any
//      more give back their decoded pixels (they are decoded again when shown again).
// Nothing here reads the clock: the caller hands each frame's dt down.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "gfx/RenderBackend.h"
#include "scene/EventDispatcher.h"

namespace bw {

class ActionManager;
class CanvasView;
class RenderQueue;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    // --- View -------------------------------------------------------------------------------
    void setCanvasView(CanvasView* view);
    CanvasView* getCanvasView() const { return view_; }
    /// The design canvas size every scene reads (1024 x 768 once the view is set up).
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    /// Window pixels (origin top-left, y down) to canvas points (origin bottom-left, y up).
    Vec2 convertToGL(const Vec2& viewPoint) const;
    /// Canvas points to window pixels.
    Vec2 convertToUI(const Vec2& canvasPoint) const;

    // --- Scenes -----------------------------------------------------------------------------
    /// Runs the first scene (at once).
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the end of the current frame; a later request in the same
    /// frame wins. `scene` may be a transition scene.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    /// Called whenever a scene becomes the running one: (scene, transition name or "", seconds).
    using SceneObserver =
        std::function<void(Scene*, const std::string& transition, float duration)>;
    void setSceneObserver(SceneObserver observer) { sceneObserver_ = std::move(observer); }

    // --- Frame loop -------------------------------------------------------------------------
    /// Advances the game by one frame of `dt` seconds.
    void mainLoop(float dt);
    /// Stops the frame loop (the application went to the background): mainLoop does nothing.
    void stopAnimation();
    /// Restarts the frame loop.
    void startAnimation();
    bool isAnimating() const { return animating_; }
    /// Game seconds advanced so far and frames run.
    double getTotalTime() const { return totalTime_; }
    uint64_t getFrameCount() const { return frames_; }
    /// Seconds per frame the platform aims for (1/60 by default).
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    // --- Input (queued by the platform, dispatched at the start of the next frame) -----------
    using TouchPhase = bw::TouchPhase;
    void postTouch(TouchPhase phase, Vec2 viewPoint);
    void postKey(KeyCode code, bool pressed);

    // --- Drawing ----------------------------------------------------------------------------
    void setRenderBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* getRenderBackend() const { return backend_; }
    /// Fills `queue` with the running scene (and a transition's scenes).
    void drawScene(RenderQueue& queue);
    /// Draws the next frame whatever changed (the window was uncovered or its pixels lost).
    void requestRedraw() { redrawRequested_ = true; }
    /// Whether a frame in which nothing visible changed is left undrawn (on by default; off,
    /// every frame is drawn and presented).
    void setDrawsOnlyChanges(bool on) { drawsOnlyChanges_ = on; }
    /// Frames handed to the backend so far, and frames left undrawn because nothing changed.
    uint64_t getDrawnFrameCount() const { return drawnFrames_; }
    uint64_t getUndrawnFrameCount() const { return undrawnFrames_; }

    // --- Services ---------------------------------------------------------------------------
    /// The scene graph's runtime services (NodeRuntime), which the frame loop drives.
    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return dispatcher_; }

    /// Asks the program to end (closing the window, or the host's exit).
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    /// Destroys the running and pending scenes and every timer, action and listener, and
    /// resets time; the view stays. Tests and the desktop program's exit use it.
    void reset();

    // Used by transition scenes.
    void setRunningSceneDuringTransition(Scene* scene);

private:
    Director();
    void applyPendingScene();
    bool needsDrawing() const;
    void givePixelsBack();
    void destroyScene(Scene* scene);
    void notifyScene(Scene* scene);

    CanvasView* view_ = nullptr;
    Scene* running_ = nullptr;
    Scene* pending_ = nullptr;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* dispatcher_;
    RenderBackend* backend_ = nullptr;
    SceneObserver sceneObserver_;
    struct InputEvent {
        bool isKey;
        TouchPhase phase;
        Vec2 view;
        KeyCode key;
        bool pressed;
    };
    std::vector<InputEvent> input_;
    bool animating_ = true;
    bool ended_ = false;
    bool sceneGone_ = false;  // a scene went this frame (see givePixelsBack)
    // Game seconds the pixels of pictures no screen shows are kept after a screen has gone.
    static constexpr double kPixelsOutliveTheirScreen = 0.5;
    double releasePixelsAt_ = -1;  // game time to give them back (-1: nothing to give back)
    double totalTime_ = 0;
    uint64_t frames_ = 0;
    double animationInterval_ = 1.0 / 60;
    // What the last frame drawn showed, to know whether the next one would differ.
    bool drawsOnlyChanges_ = true;
    bool redrawRequested_ = true;
    uint64_t drawnChanges_ = 0;
    Size drawnFrameSize_;
    uint64_t drawnFrames_ = 0, undrawnFrames_ = 0;
};

}  // namespace bw
