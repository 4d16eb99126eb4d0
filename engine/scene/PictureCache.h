#pragma once
// A node that draws its children once into a picture of the window and then shows that picture
// with one quad, until something about them changes: a child (or any node below) is added,
// removed, moved, scaled, turned, faded, recoloured, shown, hidden or given another picture,
// the cache itself moves on the canvas, or the window changes size. For many nodes that stand
// still, such as every toy a child ever put on the board: thousands of them cost one quad a
// frame to visit and to draw.
//
//   auto* picture = PictureCache::create();
//   picture->setOpaque(true);        // its children cover the window with opaque pixels
//   layer->addChild(picture, 0);
//   picture->addChild(background);   // ... and the board, and the toys on it
//
// The picture is exact: one pixel of it for each pixel of the window, drawn with the window's
// own mapping. An opaque picture is drawn over opaque black and copied outright, so it looks
// exactly as its children would; a picture that is not opaque is drawn over transparent and
// laid on what is beneath as premultiplied colour (where the renderer has no such blending, as
// ordinary transparency, which differs only on half-transparent edges).

#include <cstdint>
#include <functional>
#include <memory>

#include "base/Ref.h"
#include "gfx/RenderQueue.h"
#include "scene/Node.h"

namespace bw {

class RenderQueue;
class Texture2D;

class PictureCache : public Node {
public:
    static PictureCache* create();

    /// Whether the children cover the whole window with opaque pixels (false by default).
    void setOpaque(bool opaque);
    bool isOpaque() const { return opaque_; }
    /// Off: the children are visited and drawn every frame, as under a plain node (tests
    /// compare the two).
    void setCaching(bool caching);
    /// Pixels to start from and a hand to pass the drawn pixels on to (see PictureKeeping):
    /// for a picture that grows, such as a board that keeps every toy, kept between runs. The
    /// pixels are used once, by the next drawing of the picture, and only when they were drawn
    /// with the children where they are now on the window (PicturePixels::layout).
    void setKeeping(PictureKeeping keeping);
    /// As setKeeping, with the keeping made by `make` only as the children are first visited
    /// into the picture: pixels kept in a file are then read with the first frame, and a scene
    /// that is never drawn reads none.
    void setKeepingWhenDrawn(std::function<PictureKeeping()> make);
    /// How many times the children were visited into the picture so far.
    uint64_t getRecordCount() const { return version_; }

    void visit(RenderQueue& queue, const AffineTransform& parentToCanvas) override;
    std::string getDescription() const override { return "PictureCache"; }

protected:
    PictureCache();

private:
    bool opaque_ = false;
    bool caching_ = true;
    uint64_t version_ = 0;
    std::shared_ptr<RenderQueue> recorded_;  // the children, as last visited
    AffineTransform recordedToCanvas_;
    RefPtr<Texture2D> picture_;
    PictureKeeping keeping_;
    std::function<PictureKeeping()> makeKeeping_;  // setKeepingWhenDrawn(), until it is used
    bool keeps_ = false;
    std::shared_ptr<PictureKeeping> recordKeeping_;  // what goes with the recorded queue
};

}  // namespace bw
