#pragma once
// What a frame draws, as a list of textured triangles grouped into draw commands. Nodes append
// quads while the scene is visited; consecutive quads that share a picture (or an atlas page) and
// a blend mode join one command, so a backend can submit each command with one geometry call.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Types.h"
#include "gfx/BlendMode.h"

namespace bw {

class RenderQueue;
class Texture2D;

/// The pixels of a cached picture as drawn: width x height, rows top first, each pixel
/// 0xAARRGGBB.
struct PicturePixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    uint64_t layout = 0;  ///< where on the window the picture's children were (PictureCache)
};

/// What a cached picture may start from and hand on (DrawCommand::Picture).
struct PictureKeeping {
    /// Pixels holding what the first `baseQuads` quads of the recorded queue draw: when they
    /// are of the picture's size, the picture starts from them and draws only the quads after.
    std::shared_ptr<const PicturePixels> base;
    uint32_t baseQuads = 0;
    /// Called with the pixels (their `layout` set) each time the picture has been drawn anew.
    std::function<void(const PicturePixels&)> keep;
    uint64_t layout = 0;  ///< of the recorded queue
};
/// One corner of a triangle. Laid out as SDL_RenderGeometry takes its vertices, so that the SDL
/// backend hands the queue's arrays to it as they stand instead of copying them every frame.
struct Vertex {
    float x, y;  ///< canvas points, y down from the canvas's top edge (see queueY)
    uint8_t r, g, b, a;
    float u, v;  ///< 0..1 of the texture's source image
};

/// Where the queue keeps a canvas height. Nodes place things with y up from the canvas's
/// bottom edge; the queue counts y down from its top edge, as windows and pictures count their
/// rows, so the backend's only step left is the scale from canvas points to pixels.
inline float queueY(float canvasY) {
    return kDesignCanvas.height - canvasY;
}

struct DrawCommand {
    enum class Kind { Triangles, PushTarget, PopTarget, Picture, Custom };
    Kind kind = Kind::Triangles;
    /// nullptr: untextured (colour only). For atlas frames, the first frame of the command: its
    /// page is the texture, and the coordinates of every vertex are relative to that page.
    Texture2D* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    /// Triangles: the command's vertices are `vertexCount` from `firstVertex`; its indices,
    /// `indexCount` from `firstIndex`, count from its own first vertex.
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;
    /// Triangles: nothing but quads as appendQuad writes them, quad k being vertices 4k to
    /// 4k + 3 and indices 6k to 6k + 5 (false once other triangles join the command).
    bool quadsOnly = true;
    Texture2D* target = nullptr;   ///< PushTarget: the picture drawn into
    std::function<void()> custom;  ///< Custom: run by the backend in order
    /// Picture: `texture`, a run-time picture of what is drawn into now (the same size),
    /// holding `recorded` drawn over transparent (over opaque black when `opaque`), is copied
    /// pixel for pixel onto it: outright when `opaque`, else as premultiplied colour tinted by
    /// `tint`. The backend draws `recorded` into the picture again only when the `version` it
    /// last drew there differs.
    std::shared_ptr<const RenderQueue> recorded;
    uint64_t version = 0;
    bool opaque = false;
    Color4B tint{255, 255, 255, 255};
    /// Picture: nullptr, or see PictureKeeping (the backend lets go of `base` once used).
    std::shared_ptr<PictureKeeping> keeping;
};

/// A growable array of plain values that keeps its storage when cleared: appending to it is a
/// bounds check and a pointer bump (no construction of the new elements), so a frame of quads
/// can be written straight into place. Reads like a const std::vector.
template <typename T>
class FrameBuffer {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* data() const { return storage_.data(); }
    const T& operator[](size_t i) const { return storage_[i]; }
    const T* begin() const { return storage_.data(); }
    const T* end() const { return storage_.data() + size_; }
    /// Room for `n` more elements at the end, to be written by the caller.
    T* grow(size_t n) {
        if (size_ + n > capacity_) makeRoom(n);
        T* at = storage_.data() + size_;
        size_ += n;
        return at;
    }
    void clear() { size_ = 0; }

private:
    // Out of line: it runs in the first frames only, and inlined it would crowd every append.
    __attribute__((noinline)) void makeRoom(size_t n) {
        capacity_ = std::max<size_t>(size_ + n, 2 * capacity_);
        storage_.resize(capacity_);
    }
    std::vector<T> storage_;  // all of it allocated; the first size_ are in use
    size_t size_ = 0;
    size_t capacity_ = 0;  // storage_.size(), kept apart so a bounds check needs no division
};

class RenderQueue {
public:
    /// Appends a quad given by its four corners (bottom-left, bottom-right, top-right,
    /// top-left) with their texture coordinates and one colour.
    void addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]);
    /// Appends a quad and returns its four corners (in addQuad's order) for the caller to
    /// fill before anything else is added.
    Vertex* appendQuad(Texture2D* texture, BlendMode blend);
    /// Appends triangles (three indices each, relative to `vertices`).
    void addTriangles(Texture2D* texture, BlendMode blend, const std::vector<Vertex>& vertices,
                      const std::vector<int>& indices);
    /// Redirects what follows into a render target until popTarget().
    void pushTarget(Texture2D* target);
    void popTarget();
    /// Shows the run-time picture `picture` of `recorded` over the whole target (see
    /// DrawCommand::Picture).
    void addPicture(Texture2D* picture, std::shared_ptr<const RenderQueue> recorded,
                    uint64_t version, bool opaque, Color4B tint,
                    std::shared_ptr<PictureKeeping> keeping = nullptr);
    /// A backend-specific step kept in drawing order.
    void addCustom(std::function<void()> step);

    void clear();
    const FrameBuffer<Vertex>& vertices() const { return vertices_; }
    const FrameBuffer<int>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    size_t quadCount() const { return quads_; }

private:
    DrawCommand& commandFor(Texture2D* texture, BlendMode blend);
    /// The last command when it is triangles of `texture` and `blend` (the usual case for
    /// quads of one picture in a row), else the command a new quad goes into.
    DrawCommand& quadCommandFor(Texture2D* texture, BlendMode blend) {
        if (!commands_.empty()) {
            DrawCommand& last = commands_.back();
            if (last.texture == texture && last.blend == blend &&
                last.kind == DrawCommand::Kind::Triangles)
                return last;
        }
        return commandFor(texture, blend);
    }
    FrameBuffer<Vertex> vertices_;
    FrameBuffer<int> indices_;
    std::vector<DrawCommand> commands_;
    size_t quads_ = 0;
};

// Inline: sprites, labels and particles each add one quad per frame, and the call was most of
// the cost of a quad. The buffers keep their storage across clear(), so after the first frame
// these appends never allocate.
inline Vertex* RenderQueue::appendQuad(Texture2D* texture, BlendMode blend) {
    DrawCommand& command = quadCommandFor(texture, blend);
    const int base = static_cast<int>(command.vertexCount);
    int* i = indices_.grow(6);
    i[0] = base;
    i[1] = base + 1;
    i[2] = base + 2;
    i[3] = base;
    i[4] = base + 2;
    i[5] = base + 3;
    command.indexCount += 6;
    command.vertexCount += 4;
    ++quads_;
    return vertices_.grow(4);
}

inline void RenderQueue::addQuad(Texture2D* texture, BlendMode blend, const Vertex corners[4]) {
    Vertex* v = appendQuad(texture, blend);
    v[0] = corners[0];
    v[1] = corners[1];
    v[2] = corners[2];
    v[3] = corners[3];
}

}  // namespace bw
