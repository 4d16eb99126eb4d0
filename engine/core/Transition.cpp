#include "core/Transition.h"

#include <algorithm>
#include <cmath>

#include "core/Director.h"
#include "gfx/RenderQueue.h"

namespace bw {

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

bool TransitionScene::initWithScene(float duration, Scene* in) {
    if (!Scene::init() || !in) return false;
    duration_ = std::max(0.0f, duration);
    in_ = in;
    in_->retain();
    return true;
}

float TransitionScene::getProgress() const {
    if (duration_ <= 0) return 1;
    return static_cast<float>(std::min(1.0, elapsed_ / duration_));
}

void TransitionScene::start(Scene* out) {
    out_ = out;  // the director hands its reference over
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    onEnter();
    in_->onEnter();
    schedule(
        [this](float dt) {
            elapsed_ += dt;
            if (elapsed_ + 1e-6 >= duration_) finish();
        },
        "transition.step");
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    unschedule("transition.step");
    if (out_) {
        if (out_->isRunning()) out_->onExit();
        out_->cleanup();
        out_->release();
        out_ = nullptr;
    }
    Scene* in = in_;
    in_ = nullptr;
    Director::getInstance()->setRunningSceneDuringTransition(in);  // takes over `in`'s reference
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void TransitionScene::abandon() {
    finished_ = true;
    for (Scene** scene : {&out_, &in_}) {
        if (!*scene) continue;
        if ((*scene)->isRunning()) (*scene)->onExit();
        (*scene)->cleanup();
        (*scene)->release();
        *scene = nullptr;
    }
}

void TransitionScene::visit(RenderQueue& queue, const AffineTransform& parentToCanvas) {
    drawTransition(queue, parentToCanvas, getProgress());
}

namespace {

void blackQuad(RenderQueue& queue, uint8_t alpha) {
    Size win = Director::getInstance()->getWinSize();
    Vertex corners[4] = {{0, 0, 0, 0, 0, 0, 0, alpha},
                         {win.width, 0, 0, 0, 0, 0, 0, alpha},
                         {win.width, win.height, 0, 0, 0, 0, 0, alpha},
                         {0, win.height, 0, 0, 0, 0, 0, alpha}};
    queue.addQuad(nullptr, BlendMode::Alpha, corners);
}

template <class T>
T* createTransition(float duration, Scene* scene) {
    auto* t = new T();
    if (!t->initWithScene(duration, scene)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return createTransition<TransitionFade>(duration, scene);
}

void TransitionFade::drawTransition(RenderQueue& queue, const AffineTransform& toCanvas, float t) {
    Scene* shown = t < 0.5f ? out_ : in_;
    if (shown) shown->visit(queue, toCanvas);
    float a = t < 0.5f ? t * 2 : (1 - t) * 2;
    blackQuad(queue, static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255)));
}

TransitionRadialCW* TransitionRadialCW::create(float duration, Scene* scene) {
    return createTransition<TransitionRadialCW>(duration, scene);
}

void TransitionRadialCW::drawTransition(RenderQueue& queue, const AffineTransform& toCanvas,
                                        float) {
    if (in_) in_->visit(queue, toCanvas);
}

TransitionTiledFadeTR* TransitionTiledFadeTR::create(float duration, Scene* scene) {
    return createTransition<TransitionTiledFadeTR>(duration, scene);
}

void TransitionTiledFadeTR::drawTransition(RenderQueue& queue, const AffineTransform& toCanvas,
                                           float) {
    if (in_) in_->visit(queue, toCanvas);
}

}  // namespace bw
