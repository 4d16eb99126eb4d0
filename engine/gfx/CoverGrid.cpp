#include "gfx/CoverGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/PictureShape.h"

namespace bw {

namespace {

// Pixels of slack around where a sampler reads: the reading point itself lies within half a
// cell of a cell's middle, a linear sampler reads the pixels up to one away, and one more for
// rounding in the rasteriser.
int marginFor(float scale) {
    return 2 + int(std::ceil(0.5f / std::max(scale, 1e-3f)));
}

// Hands `visit` each word of a row that cells [x0, x1] fall in, with the mask of those cells in
// it, until it says false; false then, else true.
template <typename Visit>
bool forEachWord(int x0, int x1, Visit visit) {
    for (int x = x0; x <= x1;) {
        const int word = x / 64, bit = x % 64;
        const int last = std::min(x1, word * 64 + 63);
        const int n = last - x + 1;
        if (!visit(word, (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << bit)) return false;
        x = last + 1;
    }
    return true;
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
    Stamp s{&shape, sx, sy, {}, {}, {}, {}, {}, {}};
    const int w = shape.width, h = shape.height, ring = PictureShape::kRing;
    const int stride = w + 2 * ring;
    // May show: within `ring` pixels (the sampler's reach and one more) of a pixel that is not
    // transparent, counting the ring around the picture that a linear sampler reads at its
    // edges. Worked out across, then down.
    std::vector<uint8_t> near(size_t(stride) * size_t(h + 2 * ring), 0);
    for (int y = -ring; y < h + ring; ++y) {
        int last = -1000000;  // the last pixel with alpha above 0 so far
        uint8_t* to = near.data() + size_t(y + ring) * size_t(stride);
        for (int x = -ring; x < w + ring + ring; ++x) {
            if (x < w + ring && shape.at(x, y) != 0) last = x;
            const int at = x - ring;  // the pixel `ring` to the left of x
            if (at >= -ring && x - last <= 2 * ring) to[at + ring] = 1;
        }
    }
    s.showFrom.assign(size_t(h), w);
    s.showTo.assign(size_t(h), -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool shows = false;
            for (int dy = -ring; dy <= ring && !shows; ++dy)
                shows = near[size_t(y + dy + ring) * size_t(stride) + size_t(x + ring)] != 0;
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
    std::vector<uint8_t> solid(size_t(w) * size_t(h), 0);
    for (int x = 0; x < w; ++x) {
        int run = 0;
        for (int y = 0; y < h; ++y) {
            run = across[size_t(y) * size_t(w) + size_t(x)] ? run + 1 : 0;
            // Rows y - 2 my .. y all solid across: row y - my is solid.
            if (run >= 2 * my + 1) solid[size_t(y - my) * size_t(w) + size_t(x)] = 1;
        }
    }
    // Each row's solid pixels as runs.
    s.solidRuns.assign(size_t(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = solid.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < w && row[end + 1]) ++end;
            s.runs.push_back({x, end});
            x = end + 1;
        }
        s.solidRuns[size_t(y) + 1] = int(s.runs.size());
    }
    // At one unit a pixel, pixel row r (top first) of a picture whose top edge is at t + f
    // (t whole, f in [0, 1)) spans cell rows t - r - 1 and t - r, and pixels [a, b] of it
    // cells x + a to x + b + 1 for a left edge at x + f': the same for every fraction.
    if (sx == 1 && sy == 1) {
        s.cellFrom.assign(size_t(h) + 1, INT32_MAX);
        s.cellTo.assign(size_t(h) + 1, INT32_MIN);
        for (int r = 0; r < h; ++r) {
            if (s.showFrom[size_t(r)] > s.showTo[size_t(r)]) continue;
            for (int k : {r, r + 1}) {
                s.cellFrom[size_t(k)] = std::min(s.cellFrom[size_t(k)], s.showFrom[size_t(r)]);
                s.cellTo[size_t(k)] = std::max(s.cellTo[size_t(k)], s.showTo[size_t(r)] + 1);
            }
        }
    }
    stamps_.push_back(std::move(s));
    return stamps_.back();
}

bool CoverGrid::rowCovered(int y, int x0, int x1) const {
    if (y < 0 || y >= height_ || x0 < 0 || x1 >= width_) return false;
    const uint64_t* row = bits_.data() + size_t(y) * size_t(words_);
    return forEachWord(x0, x1,
                       [row](int word, uint64_t mask) { return (row[word] & mask) == mask; });
}

void CoverGrid::coverRow(int y, int x0, int x1) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_ - 1);
    if (y < 0 || y >= height_ || x0 > x1) return;
    uint64_t* row = bits_.data() + size_t(y) * size_t(words_);
    forEachWord(x0, x1, [row](int word, uint64_t mask) {
        row[word] |= mask;
        return true;
    });
}

bool CoverGrid::hides(const PictureShape& shape, Vec2 origin, float sx, float sy) const {
    if (sx <= 0 || sy <= 0) return false;
    const Stamp& s = stampFor(shape, sx, sy);
    const int h = shape.height;
    const float top = origin.y + float(h) * sy;
    if (!s.cellFrom.empty()) {
        // Cell row k counts down from the one the top edge lies in; rows one past the top
        // edge's cell (a top edge on a whole number) are taken in as the general case does.
        const int x = int(std::floor(origin.x)), t = int(std::floor(top));
        for (int k = 0; k <= h; ++k)
            if (s.cellFrom[size_t(k)] <= s.cellTo[size_t(k)] &&
                !rowCovered(t - k, x + s.cellFrom[size_t(k)], x + s.cellTo[size_t(k)]))
                return false;
        return true;
    }
    // The cells each pixel row's showing pixels touch (edges included), gathered by cell row
    // so that each row of the grid is read once.
    const int base = int(std::floor(origin.y));
    const size_t rows = size_t(std::max(0, int(std::floor(top)) - base + 1));
    spanFrom_.assign(rows, INT32_MAX);
    spanTo_.assign(rows, INT32_MIN);
    for (int r = 0; r < h; ++r) {
        if (s.showFrom[size_t(r)] > s.showTo[size_t(r)]) continue;
        // Pixel row r spans [top - (r + 1) sy, top - r sy], its showing pixels [x0, x1].
        const float y0 = top - float(r + 1) * sy, y1 = top - float(r) * sy;
        const int cx0 = int(std::floor(origin.x + float(s.showFrom[size_t(r)]) * sx));
        const int cx1 = int(std::floor(origin.x + float(s.showTo[size_t(r)] + 1) * sx));
        for (int cy = int(std::floor(y0)); cy <= int(std::floor(y1)); ++cy) {
            const int i = cy - base;
            if (i < 0 || size_t(i) >= rows) return false;  // rounding at the edge: say no
            spanFrom_[size_t(i)] = std::min(spanFrom_[size_t(i)], cx0);
            spanTo_[size_t(i)] = std::max(spanTo_[size_t(i)], cx1);
        }
    }
    for (size_t i = 0; i < rows; ++i)
        if (spanFrom_[i] <= spanTo_[i] && !rowCovered(base + int(i), spanFrom_[i], spanTo_[i]))
            return false;
    return true;
}

void CoverGrid::add(const PictureShape& shape, Vec2 origin, float sx, float sy) {
    if (sx <= 0 || sy <= 0) return;
    const Stamp& s = stampFor(shape, sx, sy);
    const int h = shape.height;
    const float top = origin.y + float(h) * sy;
    const int cy0 = std::max(0, int(std::floor(origin.y)));
    const int cy1 = std::min(height_ - 1, int(std::ceil(top)));
    for (int cy = cy0; cy <= cy1; ++cy) {
        // The picture's pixel row under the cell row's middle.
        const int py = int(std::floor((top - (float(cy) + 0.5f)) / sy));
        if (py < 0 || py >= h) continue;
        // A cell is covered when the pixel under its middle is solid: pixel px holds the
        // middles in [origin.x + px sx, origin.x + (px + 1) sx).
        for (int k = s.solidRuns[size_t(py)]; k < s.solidRuns[size_t(py) + 1]; ++k) {
            const Run& run = s.runs[size_t(k)];
            const int cx0 = int(std::ceil(origin.x + float(run.from) * sx - 0.5f));
            const int cx1 = int(std::ceil(origin.x + float(run.to + 1) * sx - 0.5f)) - 1;
            coverRow(cy, cx0, cx1);
        }
    }
}

void CoverGrid::clear() {
    std::fill(bits_.begin(), bits_.end(), 0);
}

long long CoverGrid::coveredCells() const {
    long long n = 0;
    for (uint64_t word : bits_) n += __builtin_popcountll(word);
    return n;
}

}  // namespace bw
