#include "core/Transition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CanvasView.h"
#include "core/Director.h"
#include "gfx/RenderQueue.h"
#include "gfx/Texture2D.h"

namespace bw {

TransitionScene::~TransitionScene() {
    giveInputBack();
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
    Director::getInstance()->getEventDispatcher()->holdInput();
    holdingInput_ = true;
    onEnter();
    in_->onEnter();
    schedule(
        [this](float dt) {
            elapsed_ += dt;
            noteVisualChange();  // every frame of a transition looks different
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
    giveInputBack();
}

void TransitionScene::giveInputBack() {
    if (!holdingInput_) return;
    holdingInput_ = false;
    Director::getInstance()->getEventDispatcher()->releaseInput();
}

void TransitionScene::abandon() {
    finished_ = true;
    giveInputBack();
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
    Vertex corners[4] = {{0, queueY(0), 0, 0, 0, alpha, 0, 0},
                         {win.width, queueY(0), 0, 0, 0, alpha, 0, 0},
                         {win.width, queueY(win.height), 0, 0, 0, alpha, 0, 0},
                         {0, queueY(win.height), 0, 0, 0, alpha, 0, 0}};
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

// --- Radial clockwise wipe ----------------------------------------------------------------

namespace {

// Draws the outgoing scene into a window-sized picture (made on first use, remade when the
// window changes size) and returns it; the scene itself is not drawn on the screen.
Texture2D* pictureOf(RefPtr<Texture2D>& picture, Scene* scene, RenderQueue& queue,
                     const AffineTransform& toCanvas) {
    Director* director = Director::getInstance();
    Size pixels = director->getCanvasView() ? director->getCanvasView()->getFrameSize()
                                            : director->getWinSize();
    pixels =
        Size(std::max(1.0f, std::round(pixels.width)), std::max(1.0f, std::round(pixels.height)));
    if (!picture || picture->getContentSize() != pixels)
        picture = Texture2D::createRuntime("transition.picture", pixels);
    queue.pushTarget(picture.get());
    scene->visit(queue, toCanvas);
    queue.popTarget();
    return picture.get();
}

// A vertex of the outgoing picture at canvas point p (the picture covers the whole canvas).
Vertex pictureVertex(Vec2 p, Size win) {
    return {p.x, queueY(p.y), 255, 255, 255, 255, p.x / win.width, 1 - p.y / win.height};
}

// Where the ray from the canvas centre at `turn` (0..1, clockwise from 12 o'clock) leaves
// the canvas.
Vec2 edgePoint(float turn, Size win) {
    const float kTwoPi = 6.28318530718f;
    float dx = std::sin(turn * kTwoPi), dy = std::cos(turn * kTwoPi);
    float hw = win.width / 2, hh = win.height / 2;
    float sx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float sy = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float s = std::min(sx, sy);
    return {hw + dx * s, hh + dy * s};
}

}  // namespace

TransitionRadialCW* TransitionRadialCW::create(float duration, Scene* scene) {
    return createTransition<TransitionRadialCW>(duration, scene);
}

void TransitionRadialCW::drawTransition(RenderQueue& queue, const AffineTransform& toCanvas,
                                        float t) {
    Texture2D* picture = out_ ? pictureOf(picture_, out_, queue, toCanvas) : nullptr;
    if (in_) in_->visit(queue, toCanvas);
    if (!picture || t >= 1) return;
    // The picture covers the turn from t to 1 (clockwise from 12 o'clock): the uncovered
    // wedge opens just clockwise of 12 and grows clockwise as t goes from 0 to 1.
    Size win = Director::getInstance()->getWinSize();
    float cornerTurn = std::atan2(win.width, win.height) / 6.28318530718f;
    const float corners[4] = {cornerTurn, 0.5f - cornerTurn, 0.5f + cornerTurn, 1 - cornerTurn};
    const Vec2 cornerPoints[4] = {{win.width, win.height}, {win.width, 0}, {0, 0}, {0, win.height}};
    std::vector<Vertex> fan{pictureVertex({win.width / 2, win.height / 2}, win),
                            pictureVertex(edgePoint(t, win), win)};
    for (int i = 0; i < 4; ++i)
        if (corners[i] > t) fan.push_back(pictureVertex(cornerPoints[i], win));
    fan.push_back(pictureVertex(edgePoint(1, win), win));
    std::vector<int> indices;
    for (int i = 2; i < static_cast<int>(fan.size()); ++i)
        indices.insert(indices.end(), {0, i - 1, i});
    queue.addTriangles(picture, BlendMode::Alpha, fan, indices);
}

// --- Tiled fade to the top right ---------------------------------------------------------

TransitionTiledFadeTR* TransitionTiledFadeTR::create(float duration, Scene* scene) {
    return createTransition<TransitionTiledFadeTR>(duration, scene);
}

void TransitionTiledFadeTR::drawTransition(RenderQueue& queue, const AffineTransform& toCanvas,
                                           float t) {
    Texture2D* picture = out_ ? pictureOf(picture_, out_, queue, toCanvas) : nullptr;
    if (in_) in_->visit(queue, toCanvas);
    if (!picture || t >= 1) return;
    // 12 rows, as many columns as keep the tiles square-ish (16 at 1024 x 768). Tile (i, j)
    // from the bottom-left is scaled by ((i + j) / n)^6 about its centre, n = (cols + rows) t.
    Size win = Director::getInstance()->getWinSize();
    const int rows = 12;
    const int cols = std::max(1, static_cast<int>(12 * win.width / win.height));
    float n = static_cast<float>(cols + rows) * t;
    float tw = win.width / float(cols), th = win.height / float(rows);
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            float d = n <= 0 ? 1 : std::pow(float(i + j) / n, 6.0f);
            if (d <= 0) continue;
            d = std::min(d, 1.0f);
            float x0 = float(i) * tw, y0 = float(j) * th;
            float cx = x0 + tw / 2, cy = y0 + th / 2;
            float hw = tw * d / 2, hh = th * d / 2;
            // The tile's own part of the picture, shrunk onto a smaller square.
            Vertex corners[4] = {pictureVertex({x0, y0}, win), pictureVertex({x0 + tw, y0}, win),
                                 pictureVertex({x0 + tw, y0 + th}, win),
                                 pictureVertex({x0, y0 + th}, win)};
            const Vec2 at[4] = {
                {cx - hw, cy - hh}, {cx + hw, cy - hh}, {cx + hw, cy + hh}, {cx - hw, cy + hh}};
            for (int k = 0; k < 4; ++k) {
                corners[k].x = at[k].x;
                corners[k].y = queueY(at[k].y);
            }
            queue.addQuad(picture, BlendMode::Alpha, corners);
        }
    }
}

}  // namespace bw
