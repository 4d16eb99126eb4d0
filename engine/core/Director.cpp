#include "core/Director.h"

#include "base/Scheduler.h"
#include "core/CanvasView.h"
#include "core/Transition.h"
#include "gfx/RenderQueue.h"
#include "gfx/TextureCache.h"
#include "scene/ActionManager.h"
#include "scene/NodeRuntime.h"
#include "scene/Scene.h"

namespace bw {
namespace {

// The frame's render queue. The director is the one object of its kind for the process, so
// its queue lives beside it here rather than in its class.
RenderQueue& frameQueue() {
    static RenderQueue queue;
    return queue;
}

}  // namespace

Director* Director::getInstance() {
    static Director* director = new Director();  // lives for the process, like the game
    return director;
}

Director::Director()
    : scheduler_(&NodeRuntime::get().scheduler()),
      actionManager_(&NodeRuntime::get().actions()),
      dispatcher_(&NodeRuntime::get().events()) {
    // The scene graph asks for the canvas size and the running scene through its runtime.
    NodeRuntime::get().setCanvasSize([this] { return getWinSize(); });
    NodeRuntime::get().setRunningRoot([this]() -> Node* { return running_; });
}

void Director::setCanvasView(CanvasView* view) {
    if (view == view_) return;
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : kDesignCanvas;
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    Size design = getWinSize();
    Size frame = view_ ? view_->getFrameSize() : design;
    float sx = frame.width > 0 ? design.width / frame.width : 1;
    float sy = frame.height > 0 ? design.height / frame.height : 1;
    return {viewPoint.x * sx, design.height - viewPoint.y * sy};
}

Vec2 Director::convertToUI(const Vec2& canvasPoint) const {
    Size design = getWinSize();
    Size frame = view_ ? view_->getFrameSize() : design;
    float sx = frame.width / design.width, sy = frame.height / design.height;
    return {canvasPoint.x * sx, (design.height - canvasPoint.y) * sy};
}

// --- Scenes -------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene || running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    redrawRequested_ = true;
    running_->onEnter();
    notifyScene(running_);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    // The last request of a frame wins; an earlier one never runs.
    if (pending_) destroyScene(pending_);
    pending_ = scene;
}

void Director::destroyScene(Scene* scene) {
    if (auto* transition = dynamic_cast<TransitionScene*>(scene)) transition->abandon();
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene->release();
}

void Director::notifyScene(Scene* scene) {
    if (!sceneObserver_) return;
    if (auto* transition = dynamic_cast<TransitionScene*>(scene))
        sceneObserver_(transition->getInScene(), transition->getTransitionName(),
                       transition->getDuration());
    else
        sceneObserver_(scene, "", 0);
}

void Director::applyPendingScene() {
    if (!pending_) return;
    Scene* next = pending_;
    pending_ = nullptr;
    Scene* old = running_;
    running_ = next;
    redrawRequested_ = true;
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        // A transition takes the old scene over; a transition still running is dropped whole.
        if (auto* oldTransition = dynamic_cast<TransitionScene*>(old)) {
            destroyScene(oldTransition);
            old = nullptr;
        }
        notifyScene(next);
        transition->start(old);
        return;
    }
    if (old) {
        destroyScene(old);
        sceneGone_ = true;
    }
    running_->onEnter();
    notifyScene(running_);
}

void Director::setRunningSceneDuringTransition(Scene* scene) {
    // Called by a finishing transition: the incoming scene becomes the running one. The
    // transition itself is released after the frame (the scheduler holds it while it runs).
    Scene* transition = running_;
    running_ = scene;
    redrawRequested_ = true;
    if (transition && transition != scene) {
        transition->onExit();
        transition->cleanup();
        transition->autorelease();
        sceneGone_ = true;
    }
}

// --- Frame loop ---------------------------------------------------------------------------

void Director::stopAnimation() {
    animating_ = false;
}
void Director::startAnimation() {
    animating_ = true;
    redrawRequested_ = true;
}

void Director::postTouch(TouchPhase phase, Vec2 viewPoint) {
    input_.push_back({false, phase, viewPoint, 0, false});
}

void Director::postKey(KeyCode code, bool pressed) {
    input_.push_back({true, TouchPhase::Began, {}, code, pressed});
}

void Director::mainLoop(float dt) {
    if (!animating_) {
        input_.clear();  // a stopped game takes no input
        AutoreleasePool::instance().drain();
        return;
    }
    scheduler_->beginFrame();
    // 1. Input received since the last frame.
    std::vector<InputEvent> input;
    input.swap(input_);
    for (const InputEvent& e : input) {
        if (e.isKey) {
            dispatcher_->dispatchKey(e.key, e.pressed);
            continue;
        }
        Vec2 canvas = convertToGL(e.view);
        switch (e.phase) {
            case TouchPhase::Began:
                dispatcher_->dispatchTouchBegan(e.view, canvas);
                break;
            case TouchPhase::Moved:
                dispatcher_->dispatchTouchMoved(e.view, canvas);
                break;
            case TouchPhase::Ended:
                dispatcher_->dispatchTouchEnded(e.view, canvas);
                break;
            case TouchPhase::Cancelled:
                dispatcher_->dispatchTouchCancelled();
                break;
        }
    }
    // 2. Actions, then timers.
    actionManager_->update(dt);
    scheduler_->update(dt);
    // 3. A scene change asked for during this frame; the pixels of gone screens' pictures.
    applyPendingScene();
    totalTime_ += dt;
    ++frames_;
    givePixelsBack();
    // 4. Drawing, when the frame would differ from the last one drawn.
    if (backend_ && !needsDrawing()) {
        ++undrawnFrames_;
    } else if (backend_) {
        redrawRequested_ = false;
        drawnChanges_ = Node::visualChangeCount();
        drawnFrameSize_ = view_ ? view_->getFrameSize() : Size();
        ++drawnFrames_;
        // One queue for every frame: clearing keeps its storage, so a steady screen draws
        // without allocating. Cleared after drawing too, so that custom steps (and what they
        // hold) do not outlive their frame.
        RenderQueue& queue = frameQueue();
        queue.clear();
        drawScene(queue);
        backend_->render(queue);
        queue.clear();
    }
    // 5. Objects released during the frame.
    AutoreleasePool::instance().drain();
}

// Once a screen has gone, the pixels of the pictures no screen shows are given back, so that
// memory holds one screen's pictures, not every screen's: half a second later, or as soon as
// the screen that came after it goes in its turn, before the next one is drawn. So a screen
// shown only briefly between two others (the level progression's step between two games) lets
// the second game keep what both games show (the train's page, the play screens' page) instead
// of decoding it again, and the first game's own pictures are gone before the second game's are
// decoded.
void Director::givePixelsBack() {
    const bool gone = sceneGone_;
    sceneGone_ = false;
    if (releasePixelsAt_ >= 0 && (gone || totalTime_ >= releasePixelsAt_)) {
        releasePixelsAt_ = -1;
        TextureCache::getInstance()->releaseUnusedPixels();
    }
    if (gone) releasePixelsAt_ = totalTime_ + kPixelsOutliveTheirScreen;
}

bool Director::needsDrawing() const {
    if (!drawsOnlyChanges_ || redrawRequested_) return true;
    if (Node::visualChangeCount() != drawnChanges_) return true;
    return (view_ ? view_->getFrameSize() : Size()) != drawnFrameSize_;
}

void Director::drawScene(RenderQueue& queue) {
    if (running_) running_->visit(queue, AffineTransform());
}

void Director::reset() {
    if (pending_) {
        destroyScene(pending_);
        pending_ = nullptr;
    }
    if (running_) {
        destroyScene(running_);
        running_ = nullptr;
    }
    AutoreleasePool::instance().drain();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    dispatcher_->removeAllEventListeners();
    dispatcher_->setEnabled(true);
    AutoreleasePool::instance().drain();
    input_.clear();
    animating_ = true;
    ended_ = false;
    redrawRequested_ = true;
    totalTime_ = 0;
    releasePixelsAt_ = -1;
    frames_ = 0;
}

}  // namespace bw
