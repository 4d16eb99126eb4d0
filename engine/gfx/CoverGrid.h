#pragma once
// What pictures drawn later cover for certain, so that earlier ones they hide completely can be
// left out: the same pixels for less drawing. Pictures are taken from the last drawn back to the
// first; each is asked whether it would still show anywhere (hides), and when it would, the
// points it covers with fully opaque pixels are added (add).
//
// A point is one cell of a grid of whole units (canvas points) over [0, width) x [0, height),
// y up. Pictures are upright rectangles of `scaleX` x `scaleY` units a pixel. The answers hold
// for any sampler that reads a picture within one pixel of where a point falls (nearest or
// linear, at any window size): a cell counts as covered only when every picture pixel within
// a margin of it is fully opaque, and a picture counts as hidden only when every cell it could
// touch with a pixel that is not fully transparent (again with a margin) is covered. Cells
// outside the grid are never covered.

#include <cstdint>
#include <deque>
#include <vector>

#include "base/Types.h"

namespace bw {

struct PictureShape;

class CoverGrid {
public:
    CoverGrid(int width, int height);

    /// Whether the picture of `shape` with its bottom-left corner at `origin` would change
    /// nothing over what the grid covers.
    bool hides(const PictureShape& shape, Vec2 origin, float scaleX, float scaleY) const;
    /// Adds the cells the picture covers with fully opaque pixels.
    void add(const PictureShape& shape, Vec2 origin, float scaleX, float scaleY);
    /// Cells covered so far.
    long long coveredCells() const;
    /// Uncovers every cell (what was worked out about pictures' shapes is kept).
    void clear();

private:
    struct Run {
        int from, to;  // pixels, both included
    };
    // What a picture's shape means at one scale, worked out once: for each of its pixel rows
    // (top first) the span of pixels that may show (alpha above 0 within the sampler's reach),
    // and the runs of pixels that are fully opaque with every pixel within the margin.
    struct Stamp {
        const PictureShape* shape;
        float scaleX, scaleY;
        std::vector<int> showFrom, showTo;  // per row; showFrom > showTo: nothing shows
        std::vector<int> solidRuns;         // row y's runs: runs[solidRuns[y] .. solidRuns[y + 1])
        std::vector<Run> runs;
        // At one unit a pixel, the cells that may show, by cell row k below the cell row of
        // the picture's top edge, relative to the cell of its left edge (whatever the fractions
        // of its corner): cellFrom[k] > cellTo[k] where nothing shows.
        std::vector<int> cellFrom, cellTo;
    };
    const Stamp& stampFor(const PictureShape& shape, float scaleX, float scaleY) const;
    bool rowCovered(int y, int x0, int x1) const;
    void coverRow(int y, int x0, int x1);

    int width_, height_, words_;
    std::vector<uint64_t> bits_;                  // words_ per row, row 0 at the bottom
    mutable std::deque<Stamp> stamps_;            // a deque: a stamp stays where it is
    mutable std::vector<int> spanFrom_, spanTo_;  // hides(): per cell row
};

}  // namespace bw
