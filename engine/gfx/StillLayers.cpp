#include "gfx/StillLayers.h"

#include <algorithm>
#include <cmath>

namespace bw {
namespace {

// Quads drawn before a kept one are remembered by their boxes; past this many, the rest are
// merged into one box around them all (a frame of sparkles has hundreds, mostly on top).
constexpr size_t kBoxesKept = 64;

}  // namespace

bool StillLayers::nearRowMiddle(float y) {
    // Renderers place corners on a grid of 1/256 pixel or coarser; a corner on a row's middle
    // decides which of two rows an edge takes by the direction rows are counted in, and a
    // picture is counted upside down on OpenGL. 1/64 of a pixel is well beyond that grid.
    const float fraction = y - std::floor(y);
    return std::fabs(fraction - 0.5f) < 1.0f / 64;
}

StillLayers::Box StillLayers::boxOf(const Quad& quad) {
    Box box{quad.corners[0].x, quad.corners[0].y, quad.corners[0].x, quad.corners[0].y};
    for (const Vertex& v : quad.corners) {
        box.x0 = std::min(box.x0, v.x);
        box.x1 = std::max(box.x1, v.x);
        box.y0 = std::min(box.y0, v.y);
        box.y1 = std::max(box.y1, v.y);
    }
    // A pixel beyond, so that pixels the quad only touches count as its own.
    return Box{box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};
}

bool StillLayers::sameQuad(const Quad& a, const Quad& b) {
    if (a.pixels != b.pixels || a.blend != b.blend || a.keepable != b.keepable) return false;
    for (int k = 0; k < 4; ++k) {
        const Vertex &p = a.corners[k], &q = b.corners[k];
        if (p.x != q.x || p.y != q.y || p.u != q.u || p.v != q.v || p.r != q.r || p.g != q.g ||
            p.b != q.b || p.a != q.a)
            return false;
    }
    return true;
}

namespace {

struct Point {
    float x, y;
};

// Whether two convex quads (corners in order around them) come within `margin` pixels of each
// other: no edge of either separates them by more.
bool within(const Point* a, const Point* b, float margin) {
    for (const Point* shape : {a, b})
        for (int e = 0; e < 4; ++e) {
            const Point p = shape[e], q = shape[(e + 1) % 4];
            float nx = q.y - p.y, ny = p.x - q.x;
            const float length = std::sqrt(nx * nx + ny * ny);
            if (length == 0) continue;
            nx /= length;
            ny /= length;
            float aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
            for (int k = 0; k < 4; ++k) {
                const float pa = a[k].x * nx + a[k].y * ny, pb = b[k].x * nx + b[k].y * ny;
                aMin = std::min(aMin, pa);
                aMax = std::max(aMax, pa);
                bMin = std::min(bMin, pb);
                bMax = std::max(bMax, pb);
            }
            if (aMax + margin < bMin || bMax + margin < aMin) return false;
        }
    return true;
}

// The quads drawn so far that are not kept: a kept quad must not come near any of them.
class Earlier {
public:
    template <typename Box>
    bool touches(const Box& box, const Vertex* corners) const {
        const Point shape[4] = {{corners[0].x, corners[0].y},
                                {corners[1].x, corners[1].y},
                                {corners[2].x, corners[2].y},
                                {corners[3].x, corners[3].y}};
        for (const Item& e : items_)
            if (meets(box, e.box) && within(shape, e.shape, kMargin)) return true;
        return merged_ && meets(box, rest_);
    }
    template <typename Box>
    void add(const Box& box, const Vertex* corners) {
        if (items_.size() < kBoxesKept) {
            Item item{{box.x0, box.y0, box.x1, box.y1}, {}};
            for (int k = 0; k < 4; ++k) item.shape[k] = {corners[k].x, corners[k].y};
            items_.push_back(item);
            return;
        }
        if (!merged_) {
            rest_ = {box.x0, box.y0, box.x1, box.y1};
            merged_ = true;
            return;
        }
        rest_ = {std::min(rest_.x0, box.x0), std::min(rest_.y0, box.y0), std::max(rest_.x1, box.x1),
                 std::max(rest_.y1, box.y1)};
    }

private:
    // A pixel between them, so that pixels either only touches count as its own.
    static constexpr float kMargin = 1;
    struct Bounds {
        float x0, y0, x1, y1;
    };
    struct Item {
        Bounds box;
        Point shape[4];
    };
    template <typename A, typename B>
    static bool meets(const A& a, const B& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    }
    std::vector<Item> items_;
    Bounds rest_{};
    bool merged_ = false;
};

}  // namespace

void StillLayers::choose(const std::vector<Quad>& quads, std::vector<uint8_t>& kept) {
    kept.assign(quads.size(), 0);
    Earlier earlier;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Box box = boxOf(quads[i]);
        bool keep = quads[i].keepable && still_[i] >= kStillFrames;
        if (keep && earlier.touches(box, quads[i].corners)) {
            keep = false;
            clear_[i] = 0;  // it waits kClearFrames before it is tried again
        }
        keep = keep && clear_[i] >= kClearFrames;
        if (i == 0 && !keep) {
            kept.clear();  // without the cover the picture would not be opaque
            return;
        }
        if (keep)
            kept[i] = 1;
        else
            earlier.add(box, quads[i].corners);
    }
}

bool StillLayers::clearOfEarlier(const std::vector<Quad>& quads, const std::vector<uint8_t>& kept) {
    Earlier earlier;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Box box = boxOf(quads[i]);
        if (i < kept.size() && kept[i]) {
            if (earlier.touches(box, quads[i].corners)) return false;
        } else {
            earlier.add(box, quads[i].corners);
        }
    }
    return true;
}

void StillLayers::reset() {
    last_.clear();
    pictureQuads_.clear();
}

uint64_t StillLayers::hashOf(const Quad& quad) {
    uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    };
    mix(&quad.pixels, sizeof quad.pixels);
    mix(&quad.blend, sizeof quad.blend);
    mix(quad.corners, sizeof quad.corners);
    return hash;
}

void StillLayers::countStillFrames(const std::vector<Quad>& quads) {
    // A quad is the same one as last frame's when everything about it is the same, wherever
    // it comes in the frame's order (sparkles come and go before the scenery on top). Two
    // alike quads are paired with last frame's in their order.
    current_.clear();
    for (size_t i = 0; i < quads.size(); ++i)
        current_.push_back({hashOf(quads[i]), uint32_t(i), 0, kClearFrames});
    std::sort(current_.begin(), current_.end(), [](const Seen& a, const Seen& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.index < b.index;
    });
    size_t j = 0;
    for (Seen& seen : current_) {
        while (j < last_.size() && last_[j].hash < seen.hash) ++j;
        if (j < last_.size() && last_[j].hash == seen.hash) {
            seen.still = std::min<uint32_t>(last_[j].still + 1, kStillFrames);
            seen.clear = std::min<uint32_t>(last_[j].clear + 1, kClearFrames);
            ++j;
        }
    }
    still_.assign(quads.size(), 0);
    clear_.assign(quads.size(), 0);
    for (const Seen& seen : current_) {
        still_[seen.index] = seen.still;
        clear_[seen.index] = seen.clear;
    }
}

void StillLayers::keepCounts() {
    for (Seen& seen : current_) seen.clear = clear_[seen.index];
    last_.swap(current_);
}

const StillLayers::Plan& StillLayers::plan(const std::vector<Quad>& quads, int width, int height) {
    if (width != width_ || height != height_) {
        reset();
        width_ = width;
        height_ = height;
    }
    const size_t n = quads.size();
    countStillFrames(quads);

    // The picture as it is: its quads all in the frame, unchanged and in their order, and
    // clear of the quads drawn before them.
    std::vector<uint8_t> current(n, 0);
    size_t matched = 0;
    for (size_t i = 0; i < n && matched < pictureQuads_.size(); ++i)
        if (sameQuad(quads[i], pictureQuads_[matched])) {
            current[i] = 1;
            ++matched;
        }
    const bool valid = !pictureQuads_.empty() && matched == pictureQuads_.size() && current[0] &&
                       clearOfEarlier(quads, current);

    std::vector<uint8_t> candidate;
    choose(quads, candidate);
    keepCounts();
    const size_t candidates = size_t(std::count(candidate.begin(), candidate.end(), 1));

    plan_.redraw = false;
    if (valid && candidates <= pictureQuads_.size()) {
        plan_.kept = std::move(current);
    } else if (!candidate.empty()) {
        plan_.kept = candidate;
        plan_.redraw = true;
        pictureQuads_.clear();
        for (size_t i = 0; i < n; ++i)
            if (candidate[i]) pictureQuads_.push_back(quads[i]);
    } else {
        plan_.kept.assign(n, 0);
        pictureQuads_.clear();
    }
    plan_.usePicture = !pictureQuads_.empty();
    plan_.keptCount = pictureQuads_.size();
    return plan_;
}

}  // namespace bw
