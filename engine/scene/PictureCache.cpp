#include "scene/PictureCache.h"

#include "gfx/RenderQueue.h"
#include "gfx/Texture2D.h"
#include "scene/NodeRuntime.h"

namespace bw {
namespace {

bool sameTransform(const AffineTransform& p, const AffineTransform& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

}  // namespace

PictureCache::PictureCache() {
    watchesDescendants_ = true;
}

PictureCache* PictureCache::create() {
    auto* cache = new PictureCache();
    if (!cache->init()) {
        delete cache;
        return nullptr;
    }
    cache->autorelease();
    return cache;
}

void PictureCache::setOpaque(bool opaque) {
    if (opaque == opaque_) return;
    opaque_ = opaque;
    descendantsChanged_ = true;
    noteVisualChange();
}

void PictureCache::setCaching(bool caching) {
    if (caching == caching_) return;
    caching_ = caching;
    descendantsChanged_ = true;
    noteVisualChange();
}

void PictureCache::visit(RenderQueue& queue, const AffineTransform& parentToCanvas) {
    if (!caching_) {
        Node::visit(queue, parentToCanvas);
        return;
    }
    if (!isVisible()) return;
    const AffineTransform toCanvas = parentToCanvas.after(getNodeToParentTransform());
    if (!recorded_ || descendantsChanged_ || !sameTransform(toCanvas, recordedToCanvas_)) {
        // A new queue rather than the old one cleared: a queue still held by a picture being
        // saved keeps what it showed.
        recorded_ = std::make_shared<RenderQueue>();
        Node::visit(*recorded_, parentToCanvas);
        recordedToCanvas_ = toCanvas;
        descendantsChanged_ = false;
        ++version_;
    }
    if (!picture_)
        picture_ = Texture2D::createRuntime("picture.cache", NodeRuntime::get().canvasSize());
    const Color3B tint = getColor();
    queue.addPicture(picture_.get(), recorded_, version_, opaque_,
                     Color4B(tint.r, tint.g, tint.b, getOpacity()));
}

}  // namespace bw
