#include "scene/Layer.h"

#include "gfx/RenderQueue.h"
#include "scene/NodeRuntime.h"

namespace bw {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchorForPosition_ = true;
    anchor_ = Vec2(0.5f, 0.5f);
    setContentSize(NodeRuntime::get().canvasSize());
    return true;
}

Layer::~Layer() {
    if (keyListener_) keyListener_->release();
}

void Layer::setKeypadEnabled(bool enabled) {
    EventDispatcher* dispatcher = &NodeRuntime::get().events();
    if (keyListener_ && (!enabled || !keyListener_->isRegistered())) {
        dispatcher->removeEventListener(keyListener_);
        keyListener_->release();
        keyListener_ = nullptr;
    }
    if (!enabled || keyListener_) return;
    keyListener_ = EventListenerKeyboard::create();
    keyListener_->retain();
    keyListener_->onKeyPressed = [this](KeyCode code, Event* event) { onKeyPressed(code, event); };
    keyListener_->onKeyReleased = [this](KeyCode code, Event* event) {
        onKeyReleased(code, event);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keyListener_, this);
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = NodeRuntime::get().canvasSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(RenderQueue& queue, const AffineTransform& toCanvas) {
    if (opacity_ == 0) return;
    float w = contentSize_.width, h = contentSize_.height;
    Vec2 p[4] = {toCanvas.apply({0, 0}), toCanvas.apply({w, 0}), toCanvas.apply({w, h}),
                 toCanvas.apply({0, h})};
    Vertex corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {p[i].x, queueY(p[i].y), color_.r, color_.g, color_.b, opacity_, 0, 0};
    queue.addQuad(nullptr, BlendMode::Alpha, corners);
}

}  // namespace bw
