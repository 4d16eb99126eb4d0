#include "scene/PictureCache.h"

#include "base/Hash.h"
#include "gfx/RenderQueue.h"
#include "gfx/Texture2D.h"
#include "scene/NodeRuntime.h"

namespace bw {
namespace {

bool sameTransform(const AffineTransform& p, const AffineTransform& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

// Where the children are on the window, as a number: the transform's values, hashed.
uint64_t layoutOf(const AffineTransform& t) {
    Hash64 hash;
    for (float value : {t.a, t.b, t.c, t.d, t.tx, t.ty}) hash.addFloat(value);
    return hash.value();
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

void PictureCache::setKeeping(PictureKeeping keeping) {
    keeping_ = std::move(keeping);
    makeKeeping_ = nullptr;
    keeps_ = true;
    descendantsChanged_ = true;
    noteVisualChange();
}

void PictureCache::setKeepingWhenDrawn(std::function<PictureKeeping()> make) {
    keeping_ = PictureKeeping();
    makeKeeping_ = std::move(make);
    keeps_ = true;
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
        if (keeps_) {
            if (makeKeeping_) {
                keeping_ = makeKeeping_();
                makeKeeping_ = nullptr;
            }
            recordKeeping_ = std::make_shared<PictureKeeping>();
            recordKeeping_->layout = layoutOf(toCanvas);
            recordKeeping_->keep = keeping_.keep;
            if (keeping_.base && keeping_.base->layout == recordKeeping_->layout) {
                recordKeeping_->base = keeping_.base;
                recordKeeping_->baseQuads = keeping_.baseQuads;
            }
            keeping_.base.reset();  // used once
        }
    }
    if (!picture_)
        picture_ = Texture2D::createRuntime("picture.cache", NodeRuntime::get().canvasSize());
    const Color3B tint = getColor();
    queue.addPicture(picture_.get(), recorded_, version_, opaque_,
                     Color4B(tint.r, tint.g, tint.b, getOpacity()), recordKeeping_);
}

}  // namespace bw
