#include "scene/Sprite.h"

#include <utility>

#include "gfx/RenderQueue.h"
#include "gfx/Texture2D.h"
#include "gfx/TextureCache.h"

namespace bw {

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Sprite::initWithFile(const std::string& file) {
    if (!Node::init()) return false;
    anchor_ = Vec2(0.5f, 0.5f);
    setTexture(file);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!Node::init()) return false;
    anchor_ = Vec2(0.5f, 0.5f);
    setTexture(texture);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::getInstance()->addImage(file));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture != texture_.get()) noteVisualChange();
    texture_ = texture;
    setContentSize(texture ? texture->getContentSize() : Size());
}

void Sprite::setBlendMode(BlendMode blend) {
    if (blend == blend_) return;
    blend_ = blend;
    noteVisualChange();
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped == flippedX_) return;
    flippedX_ = flipped;
    noteVisualChange();
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == flippedY_) return;
    flippedY_ = flipped;
    noteVisualChange();
}

std::string Sprite::getImageName() const {
    return texture_ ? texture_->getName() : std::string();
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& toCanvas) {
    if (!texture_ || opacity_ == 0) return;
    // The quad is taken first: nothing worked out below then has to be kept across the
    // queue's (rare) growth, which keeps the rest in registers.
    Vertex* v = queue.appendQuad(texture_.get(), blend_);
    const Texture2D::Coordinates& uv = texture_->getTextureCoordinates();
    float u0 = uv.u0, u1 = uv.u1, v0 = uv.v0, v1 = uv.v1;
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(v0, v1);
    // The corners (0,0), (w,0), (w,h), (0,h) through toCanvas, sharing the products; the sums
    // are taken in the order AffineTransform::apply takes them, so the points are the same.
    const float w = contentSize_.width, h = contentSize_.height;
    const float aw = toCanvas.a * w, bw = toCanvas.b * w, ch = toCanvas.c * h, dh = toCanvas.d * h;
    const float tx = toCanvas.tx, ty = toCanvas.ty;
    const uint8_t r = color_.r, g = color_.g, b = color_.b, a = opacity_;
    // Texture rows run top to bottom; the canvas runs bottom to top.
    v[0] = {tx, queueY(ty), r, g, b, a, u0, v1};
    v[1] = {aw + tx, queueY(bw + ty), r, g, b, a, u1, v1};
    v[2] = {aw + ch + tx, queueY(bw + dh + ty), r, g, b, a, u1, v0};
    v[3] = {ch + tx, queueY(dh + ty), r, g, b, a, u0, v0};
}

}  // namespace bw
