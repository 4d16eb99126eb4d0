#include "scene/Sprite.h"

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
    texture_ = texture;
    setContentSize(texture ? texture->getContentSize() : Size());
}

std::string Sprite::getImageName() const { return texture_ ? texture_->getName() : std::string(); }

void Sprite::draw(RenderQueue& queue, const AffineTransform& toCanvas) {
    if (!texture_ || opacity_ == 0) return;
    const Rect& src = texture_->getSourceRect();
    Size page = texture_->getSourceSize();
    float u0 = src.origin.x / page.width, u1 = (src.origin.x + src.size.width) / page.width;
    float v0 = src.origin.y / page.height, v1 = (src.origin.y + src.size.height) / page.height;
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(v0, v1);
    float w = contentSize_.width, h = contentSize_.height;
    Vec2 p[4] = {toCanvas.apply({0, 0}), toCanvas.apply({w, 0}), toCanvas.apply({w, h}),
                 toCanvas.apply({0, h})};
    // Texture rows run top to bottom; the canvas runs bottom to top.
    Vertex corners[4] = {
        {p[0].x, p[0].y, u0, v1, color_.r, color_.g, color_.b, opacity_},
        {p[1].x, p[1].y, u1, v1, color_.r, color_.g, color_.b, opacity_},
        {p[2].x, p[2].y, u1, v0, color_.r, color_.g, color_.b, opacity_},
        {p[3].x, p[3].y, u0, v0, color_.r, color_.g, color_.b, opacity_},
    };
    queue.addQuad(texture_.get(), blend_, corners);
}

}  // namespace bw
