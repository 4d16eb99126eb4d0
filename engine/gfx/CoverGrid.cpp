#include "gfx/CoverGrid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>

#include "gfx/PictureShape.h"

namespace bw {

namespace {

constexpr int kBlock = 8;  // cells a side of a block: a byte of a word of cells, 8 rows of it

struct Span {
    int from = INT_MAX, to = INT_MIN;  // both included; from > to: empty
    bool empty() const { return from > to; }
    void take(int a, int b) {
        from = std::min(from, a);
        to = std::max(to, b);
    }
};

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Pixels of slack around where a sampler reads: the reading point itself lies within half a
// cell of a cell's middle, a linear sampler reads the pixels up to one away, and one more for
// rounding in the rasteriser.
int marginFor(float scale) {
    return 2 + int(std::ceil(0.5f / std::max(scale, 1e-3f)));
}

// Pictures further off than this, or bigger (or at no number at all, as a damaged drop point
// may read), are far from any grid: never hidden, covering nothing. Below it every cell number
// worked out fits an int.
constexpr float kFar = 1 << 20;

bool withinReach(const PictureShape& shape, Vec2 origin, float sx, float sy) {
    return sx > 0 && sy > 0 && std::fabs(origin.x) < kFar && std::fabs(origin.y) < kFar &&
           float(shape.width) * sx < kFar && float(shape.height) * sy < kFar;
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

// Rows 0..n - 1 whose cell rows run down from a first one at place `p` (0..7) of its block row,
// gathered by block row: the rows of block row j below the first one's are those with
// (row + 7 - p) / 8 == j.
struct BlockRows {
    std::vector<Span> rows;    // by j
    Span all;                  // of every row
    int first = 0, last = -1;  // the block rows with any row that is not empty
};

BlockRows byBlockRow(const std::vector<Span>& rows, int p) {
    const int n = int(rows.size());
    BlockRows blocks;
    blocks.rows.resize(size_t(n > 0 ? (n - 1 + 7 - p) / kBlock + 1 : 0));
    blocks.first = int(blocks.rows.size());
    for (int r = 0; r < n; ++r) {
        const Span& row = rows[size_t(r)];
        if (row.empty()) continue;
        const int j = (r + 7 - p) / kBlock;
        blocks.rows[size_t(j)].take(row.from, row.to);
        blocks.all.take(row.from, row.to);
        blocks.first = std::min(blocks.first, j);
        blocks.last = std::max(blocks.last, j);
    }
    return blocks;
}

// The rows of block row j, for a first row at place p: [first, last] within 0..n - 1.
void rowsOfBlock(int j, int p, int n, int& first, int& last) {
    first = std::max(0, p + 1 + kBlock * (j - 1));
    last = std::min(n - 1, p + kBlock * j);
}

}  // namespace

// What a picture's shape means at one scale, worked out once: for each of its pixel rows (top
// first) the span of pixels that may show (alpha above 0 within the sampler's reach), and the
// runs of pixels that are fully opaque with every pixel within the margin.
struct CoverStamp {
    struct Run {
        int from, to;  // pixels, both included
    };
    float scaleX = 1, scaleY = 1;
    std::vector<int> showFrom, showTo;  // per row; showFrom > showTo: nothing shows
    std::vector<int> solidRuns;         // row y's runs: runs[solidRuns[y] .. solidRuns[y + 1])
    std::vector<Run> runs;
    // At one unit a pixel only (else empty). The cells that may show, by cell row k below the
    // cell row of the picture's top edge, relative to the cell of its left edge (whatever the
    // fractions of its corner): cellFrom[k] > cellTo[k] where nothing shows.
    std::vector<int> cellFrom, cellTo;
    // Those rows gathered by block row (byBlockRow), for each place p of the top edge's cell
    // row in its block row.
    BlockRows showBlocks[kBlock];
    // The solid cells of each pixel row r, relative to the first cell whose middle lies right
    // of the left edge, on cell row T - r (T the cell row of the first pixel row's middles):
    // as bits, solidWords words a row, and gathered likewise by block row for each place of T.
    int solidWords = 0;
    std::vector<uint64_t> solidBits;
    BlockRows solidBlocks[kBlock];
};

struct CoverStamps {
    std::deque<CoverStamp> atScales;   // a deque: a stamp stays where it is
    const CoverStamp* last = nullptr;  // the one asked for last, asked for again most often
};

namespace {

// At one unit a pixel: the rows of cells a picture may show on and the solid cells of its pixel
// rows, each relative to a cell its corner gives, and both gathered by block row.
void addCellRows(CoverStamp& s, int w, int h) {
    // At one unit a pixel, pixel row r (top first) of a picture whose top edge is at t + f
    // (t whole, f in [0, 1)) spans cell rows t - r - 1 and t - r, and pixels [a, b] of it
    // cells x + a to x + b + 1 for a left edge at x + f': the same for every fraction.
    std::vector<Span> show(size_t(h) + 1);
    std::vector<Span> solidRows(static_cast<size_t>(h));
    for (int r = 0; r < h; ++r) {
        for (int k = s.solidRuns[size_t(r)]; k < s.solidRuns[size_t(r) + 1]; ++k)
            solidRows[size_t(r)].take(s.runs[size_t(k)].from, s.runs[size_t(k)].to);
        if (s.showFrom[size_t(r)] > s.showTo[size_t(r)]) continue;
        for (int k : {r, r + 1})
            show[size_t(k)].take(s.showFrom[size_t(r)], s.showTo[size_t(r)] + 1);
    }
    s.solidWords = (w + 63) / 64;
    s.solidBits.assign(size_t(h) * size_t(s.solidWords), 0);
    for (int r = 0; r < h; ++r)
        for (int k = s.solidRuns[size_t(r)]; k < s.solidRuns[size_t(r) + 1]; ++k)
            for (int a = s.runs[size_t(k)].from; a <= s.runs[size_t(k)].to; ++a)
                s.solidBits[size_t(r) * size_t(s.solidWords) + size_t(a / 64)] |= uint64_t(1)
                                                                                  << (a % 64);
    for (const Span& row : show) {
        s.cellFrom.push_back(row.from);
        s.cellTo.push_back(row.to);
    }
    for (int p = 0; p < kBlock; ++p) {
        s.showBlocks[p] = byBlockRow(show, p);
        s.solidBlocks[p] = byBlockRow(solidRows, p);
    }
}

CoverStamp makeStamp(const PictureShape& shape, float sx, float sy) {
    CoverStamp s;
    s.scaleX = sx;
    s.scaleY = sy;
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
    std::vector<int> opaqueTo(size_t(w) + 2 * size_t(ring), 0);
    for (int y = 0; y < h; ++y) {
        int run = 0;  // fully opaque pixels in a row up to x + mx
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
    if (sx == 1 && sy == 1) addCellRows(s, w, h);
    return s;
}

const CoverStamp& stampFor(const PictureShape& shape, float sx, float sy) {
    CoverStamps* stamps = shape.covers.get();
    if (stamps && stamps->last->scaleX == sx && stamps->last->scaleY == sy) return *stamps->last;
    if (!stamps) stamps = (shape.covers = std::make_shared<CoverStamps>()).get();
    for (const CoverStamp& s : stamps->atScales)
        if (s.scaleX == sx && s.scaleY == sy) return *(stamps->last = &s);
    stamps->atScales.push_back(makeStamp(shape, sx, sy));
    return *(stamps->last = &stamps->atScales.back());
}

}  // namespace

CoverGrid::CoverGrid(int width, int height, bool blocks)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      words_((width_ + 63) / 64),
      blocks_(blocks),
      bits_(size_t(words_) * size_t(height_), 0),
      blockRows_(height_ / kBlock),  // a block row cut short by the edge is never covered
      blockWords_((words_ * (64 / kBlock) + 63) / 64),
      blocksAcross_(words_ * (64 / kBlock)),
      lastWordMask_(width_ % 64 ? (uint64_t(1) << (width_ % 64)) - 1 : ~uint64_t(0)),
      full_(size_t(blockRows_) * size_t(blockWords_), 0) {}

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

bool CoverGrid::blocksCovered(int by, int b0, int b1) const {
    if (!blocks_ || by < 0 || by >= blockRows_ || b0 < 0 || b1 >= blocksAcross_) return false;
    const uint64_t* row = full_.data() + size_t(by) * size_t(blockWords_);
    return forEachWord(b0, b1,
                       [row](int word, uint64_t mask) { return (row[word] & mask) == mask; });
}

bool CoverGrid::areaCovered(int by0, int by1, int b0, int b1) const {
    if (!blocks_ || by0 < 0 || by1 >= blockRows_ || b0 < 0 || b1 >= blocksAcross_) return false;
    const size_t stride = size_t(blockWords_);
    return forEachWord(b0, b1, [&](int word, uint64_t mask) {
        const uint64_t* at = full_.data() + size_t(by0) * stride + size_t(word);
        for (int by = by0; by <= by1; ++by, at += stride)
            if ((*at & mask) != mask) return false;
        return true;
    });
}

void CoverGrid::noteBlocks(int by0, int by1, int w0, int w1) {
    if (!blocks_) return;
    by0 = std::max(by0, 0);
    by1 = std::min(by1, blockRows_ - 1);
    w0 = std::max(w0, 0);
    w1 = std::min(w1, words_ - 1);
    for (int by = by0; by <= by1; ++by)
        for (int w = w0; w <= w1; ++w) {
            // The cells of word w covered on all 8 rows of the block row; a block is one byte.
            uint64_t all = ~uint64_t(0);
            for (int r = 0; r < kBlock; ++r)
                all &= bits_[size_t(by * kBlock + r) * size_t(words_) + size_t(w)];
            // Bit 0 of each byte: the whole byte set.
            all &= all >> 1;
            all &= all >> 2;
            all &= all >> 4;
            all &= 0x0101010101010101ULL;
            uint64_t full = 0;  // bit i: block i of the word's 8
            for (; all; all &= all - 1) full |= uint64_t(1) << (__builtin_ctzll(all) / kBlock);
            const int first = w * (64 / kBlock);  // the word's first block
            full_[size_t(by) * size_t(blockWords_) + size_t(first / 64)] |= full << (first % 64);
        }
}

bool CoverGrid::hidesAtOne(const CoverStamp& s, Vec2 origin, float top) const {
    // Cell row k counts down from the one the top edge lies in; rows one past the top edge's
    // cell (a top edge on a whole number) are taken in as the general case does.
    const int x = int(std::floor(origin.x)), t = int(std::floor(top));
    const int by0 = floorDiv(t, kBlock), p = t - kBlock * by0;
    const BlockRows& blocks = s.showBlocks[p];
    if (blocks.all.empty()) return true;  // nothing of it shows
    // Under blocks that are all covered, as most pictures on a board covered many times over.
    if (areaCovered(by0 - blocks.last, by0 - blocks.first, floorDiv(x + blocks.all.from, kBlock),
                    floorDiv(x + blocks.all.to, kBlock)))
        return true;
    const int rows = int(s.cellFrom.size());
    for (int j = blocks.first; j <= blocks.last; ++j) {
        const Span b = blocks.rows[size_t(j)];
        if (b.empty() ||
            blocksCovered(by0 - j, floorDiv(x + b.from, kBlock), floorDiv(x + b.to, kBlock)))
            continue;
        int first, last;
        rowsOfBlock(j, p, rows, first, last);
        for (int k = first; k <= last; ++k)
            if (s.cellFrom[size_t(k)] <= s.cellTo[size_t(k)] &&
                !rowCovered(t - k, x + s.cellFrom[size_t(k)], x + s.cellTo[size_t(k)]))
                return false;
    }
    return true;
}

bool CoverGrid::hides(const PictureShape& shape, Vec2 origin, float sx, float sy) const {
    if (!withinReach(shape, origin, sx, sy)) return false;
    const CoverStamp& s = stampFor(shape, sx, sy);
    const int h = shape.height;
    const float top = origin.y + float(h) * sy;
    if (!s.cellFrom.empty()) return hidesAtOne(s, origin, top);
    // The cells each pixel row's showing pixels touch (edges included), gathered by cell row
    // so that each row of the grid is read once.
    const int base = int(std::floor(origin.y));
    const int rows = std::max(0, int(std::floor(top)) - base + 1);
    spanFrom_.assign(size_t(rows), INT32_MAX);
    spanTo_.assign(size_t(rows), INT32_MIN);
    for (int r = 0; r < h; ++r) {
        if (s.showFrom[size_t(r)] > s.showTo[size_t(r)]) continue;
        // Pixel row r spans [top - (r + 1) sy, top - r sy], its showing pixels [x0, x1].
        const float y0 = top - float(r + 1) * sy, y1 = top - float(r) * sy;
        const int cx0 = int(std::floor(origin.x + float(s.showFrom[size_t(r)]) * sx));
        const int cx1 = int(std::floor(origin.x + float(s.showTo[size_t(r)] + 1) * sx));
        for (int cy = int(std::floor(y0)); cy <= int(std::floor(y1)); ++cy) {
            const int i = cy - base;
            if (i < 0 || i >= rows) return false;  // rounding at the edge: say no
            spanFrom_[size_t(i)] = std::min(spanFrom_[size_t(i)], cx0);
            spanTo_[size_t(i)] = std::max(spanTo_[size_t(i)], cx1);
        }
    }
    // A block row at a time: its cells are read only where its blocks are not all covered.
    for (int i = 0; i < rows;) {
        const int by = floorDiv(base + i, kBlock);
        const int end = std::min(rows, (by + 1) * kBlock - base);
        Span b;
        for (int r = i; r < end; ++r)
            if (spanFrom_[size_t(r)] <= spanTo_[size_t(r)])
                b.take(spanFrom_[size_t(r)], spanTo_[size_t(r)]);
        if (!b.empty() && !blocksCovered(by, floorDiv(b.from, kBlock), floorDiv(b.to, kBlock)))
            for (int r = i; r < end; ++r)
                if (spanFrom_[size_t(r)] <= spanTo_[size_t(r)] &&
                    !rowCovered(base + r, spanFrom_[size_t(r)], spanTo_[size_t(r)]))
                    return false;
        i = end;
    }
    return true;
}

void CoverGrid::addAtOne(const CoverStamp& s, Vec2 origin, float top) {
    // At one unit a pixel pixel row r holds the middles of cell row T - r, and its pixel a the
    // middle of cell X + a.
    const int x = int(std::ceil(origin.x - 0.5f)), t = int(std::floor(top - 0.5f));
    const int by0 = floorDiv(t, kBlock), p = t - kBlock * by0;
    const BlockRows& blocks = s.solidBlocks[p];
    const int firstWord = floorDiv(x, 64), shift = x - 64 * firstWord;
    if (blocks.all.empty() ||
        areaCovered(by0 - blocks.last, by0 - blocks.first, floorDiv(x + blocks.all.from, kBlock),
                    floorDiv(x + blocks.all.to, kBlock)))
        return;  // nothing to add
    const int rows = int(s.showFrom.size());
    for (int j = blocks.first; j <= blocks.last; ++j) {
        const Span b = blocks.rows[size_t(j)];
        if (b.empty()) continue;
        const int bx0 = floorDiv(x + b.from, kBlock), bx1 = floorDiv(x + b.to, kBlock);
        if (blocksCovered(by0 - j, bx0, bx1)) continue;
        int first, last;
        rowsOfBlock(j, p, rows, first, last);
        uint64_t fresh = 0;
        for (int r = first; r <= last; ++r) {
            const int y = t - r;
            if (y < 0 || y >= height_) continue;
            uint64_t* row = bits_.data() + size_t(y) * size_t(words_);
            const uint64_t* solid = s.solidBits.data() + size_t(r) * size_t(s.solidWords);
            // The row's bits shifted onto the grid's words, from the word cell x falls in.
            uint64_t carry = 0;
            for (int i = 0; i <= s.solidWords; ++i) {
                const uint64_t v = i < s.solidWords ? solid[i] : 0;
                const uint64_t bits = shift ? (v << shift) | carry : v;
                carry = shift ? v >> (64 - shift) : 0;
                const int word = firstWord + i;
                if (!bits || word < 0 || word >= words_) continue;
                const uint64_t in = word == words_ - 1 ? bits & lastWordMask_ : bits;
                fresh |= in & ~row[word];
                row[word] |= in;
            }
        }
        if (fresh)
            noteBlocks(by0 - j, by0 - j, floorDiv(bx0, 64 / kBlock), floorDiv(bx1, 64 / kBlock));
    }
}

void CoverGrid::add(const PictureShape& shape, Vec2 origin, float sx, float sy) {
    if (!withinReach(shape, origin, sx, sy)) return;
    const CoverStamp& s = stampFor(shape, sx, sy);
    const int h = shape.height;
    const float top = origin.y + float(h) * sy;
    if (!s.cellFrom.empty()) {
        addAtOne(s, origin, top);
        return;
    }
    const int cy0 = std::max(0, int(std::floor(origin.y)));
    const int cy1 = std::min(height_ - 1, int(std::ceil(top)));
    int cxFrom = INT_MAX, cxTo = INT_MIN;
    for (int cy = cy0; cy <= cy1; ++cy) {
        // The picture's pixel row under the cell row's middle.
        const int py = int(std::floor((top - (float(cy) + 0.5f)) / sy));
        if (py < 0 || py >= h) continue;
        // A cell is covered when the pixel under its middle is solid: pixel px holds the
        // middles in [origin.x + px sx, origin.x + (px + 1) sx).
        for (int k = s.solidRuns[size_t(py)]; k < s.solidRuns[size_t(py) + 1]; ++k) {
            const CoverStamp::Run& run = s.runs[size_t(k)];
            const int cx0 = int(std::ceil(origin.x + float(run.from) * sx - 0.5f));
            const int cx1 = int(std::ceil(origin.x + float(run.to + 1) * sx - 0.5f)) - 1;
            coverRow(cy, cx0, cx1);
            cxFrom = std::min(cxFrom, cx0);
            cxTo = std::max(cxTo, cx1);
        }
    }
    if (cxFrom <= cxTo)
        noteBlocks(floorDiv(cy0, kBlock), floorDiv(cy1, kBlock), floorDiv(cxFrom, 64),
                   floorDiv(cxTo, 64));
}

void CoverGrid::clear() {
    std::fill(bits_.begin(), bits_.end(), 0);
    std::fill(full_.begin(), full_.end(), 0);
}

long long CoverGrid::coveredCells() const {
    long long n = 0;
    for (uint64_t word : bits_) n += __builtin_popcountll(word);
    return n;
}

}  // namespace bw
