#include "gfx/CoverGrid.h"

#include <algorithm>
#include <cmath>

#include "gfx/PictureShape.h"

namespace bw {

namespace {

// Pixels of slack around where a sampler reads: the reading point itself lies within half a
// cell of a cell's middle, a linear sampler reads the pixels up to one away, and one more for
// rounding in the rasteriser.
int marginFor(float scale) {
    return 2 + int(std::ceil(0.5f / std::max(scale, 1e-3f)));
}

}  // namespace

CoverGrid::CoverGrid(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      words_((width_ + 63) / 64),
      bits_(size_t(words_) * size_t(height_), 0) {}

const CoverGrid::Stamp& CoverGrid::stampFor(const PictureShape& shape, float sx, float sy) const {
    for (const Stamp& s : stamps_)
        if (s.shape == &shape && s.scaleX == sx && s.scaleY == sy) return s;
    Stamp s{&shape, sx, sy, {}, {}, {}};
    const int w = shape.width, h = shape.height, ring = PictureShape::kRing;
    // May show: within one pixel (the sampler's reach) of a pixel that is not transparent,
    // counting the ring around the picture that a linear sampler reads at its edges.
    s.showFrom.assign(size_t(h), w);
    s.showTo.assign(size_t(h), -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool shows = false;
            for (int dy = -ring; dy <= ring && !shows; ++dy)
                for (int dx = -ring; dx <= ring && !shows; ++dx)
                    shows = shape.at(x + dx, y + dy) != 0;
            if (!shows) continue;
            s.showFrom[size_t(y)] = std::min(s.showFrom[size_t(y)], x);
            s.showTo[size_t(y)] = x;
        }
    // Solid: every pixel within the margin fully opaque; pixels beyond the ring count as not.
    const int mx = marginFor(sx), my = marginFor(sy);
    std::vector<uint8_t> across(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        int run = 0;  // fully opaque pixels in a row up to x + mx
        std::vector<int> opaqueTo(size_t(w) + 2 * size_t(ring), 0);
        for (int x = -ring; x < w + ring; ++x) {
            run = shape.at(x, y) == 255 ? run + 1 : 0;
            const int at = x + ring;
            opaqueTo[size_t(at)] = run;
        }
        for (int x = 0; x < w; ++x) {
            const int right = x + mx + ring;  // in opaqueTo
            if (right >= w + 2 * ring) continue;
            across[size_t(y) * size_t(w) + size_t(x)] = opaqueTo[size_t(right)] >= 2 * mx + 1;
        }
    }
    s.solid.assign(size_t(w) * size_t(h), 0);
    for (int x = 0; x < w; ++x) {
        int run = 0;
        for (int y = 0; y < h; ++y) {
            run = across[size_t(y) * size_t(w) + size_t(x)] ? run + 1 : 0;
            // Rows y - 2 my .. y all solid across: row y - my is solid.
            if (run >= 2 * my + 1) s.solid[size_t(y - my) * size_t(w) + size_t(x)] = 1;
        }
    }
    stamps_.push_back(std::move(s));
    return stamps_.back();
}

bool CoverGrid::rowCovered(int y, int x0, int x1) const {
    if (y < 0 || y >= height_ || x0 < 0 || x1 >= width_) return false;
    const uint64_t* row = bits_.data() + size_t(y) * size_t(words_);
    for (int x = x0; x <= x1;) {
        const int word = x / 64, bit = x % 64;
        const int last = std::min(x1, word * 64 + 63);
        const int n = last - x + 1;
        const uint64_t mask = (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << bit;
        if ((row[word] & mask) != mask) return false;
        x = last + 1;
    }
    return true;
}

bool CoverGrid::hides(const PictureShape& shape, Vec2 origin, float sx, float sy) const {
    if (sx <= 0 || sy <= 0) return false;
    const Stamp& s = stampFor(shape, sx, sy);
    const int h = shape.height;
    const float top = origin.y + float(h) * sy;
    for (int r = 0; r < h; ++r) {
        if (s.showFrom[size_t(r)] > s.showTo[size_t(r)]) continue;
        // Pixel row r spans [top - (r + 1) sy, top - r sy]; its showing pixels span
        // [x0, x1]: every cell they touch, edges included.
        const float y0 = top - float(r + 1) * sy, y1 = top - float(r) * sy;
        const float x0 = origin.x + float(s.showFrom[size_t(r)]) * sx;
        const float x1 = origin.x + float(s.showTo[size_t(r)] + 1) * sx;
        const int cx0 = int(std::floor(x0)), cx1 = int(std::floor(x1));
        for (int cy = int(std::floor(y0)); cy <= int(std::floor(y1)); ++cy)
            if (!rowCovered(cy, cx0, cx1)) return false;
    }
    return true;
}

void CoverGrid::add(const PictureShape& shape, Vec2 origin, float sx, float sy) {
    if (sx <= 0 || sy <= 0) return;
    const Stamp& s = stampFor(shape, sx, sy);
    const int w = shape.width, h = shape.height;
    const float top = origin.y + float(h) * sy;
    const int cx0 = std::max(0, int(std::floor(origin.x)));
    const int cx1 = std::min(width_ - 1, int(std::ceil(origin.x + float(w) * sx)));
    const int cy0 = std::max(0, int(std::floor(origin.y)));
    const int cy1 = std::min(height_ - 1, int(std::ceil(top)));
    for (int cy = cy0; cy <= cy1; ++cy) {
        // The picture's pixel under the cell's middle.
        const int py = int(std::floor((top - (float(cy) + 0.5f)) / sy));
        if (py < 0 || py >= h) continue;
        uint64_t* row = bits_.data() + size_t(cy) * size_t(words_);
        const uint8_t* solid = s.solid.data() + size_t(py) * size_t(w);
        for (int cx = cx0; cx <= cx1; ++cx) {
            const int px = int(std::floor((float(cx) + 0.5f - origin.x) / sx));
            if (px < 0 || px >= w || !solid[px]) continue;
            row[cx / 64] |= uint64_t(1) << (cx % 64);
        }
    }
}

long long CoverGrid::coveredCells() const {
    long long n = 0;
    for (uint64_t word : bits_) n += __builtin_popcountll(word);
    return n;
}

}  // namespace bw
