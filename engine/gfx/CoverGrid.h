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
// outside the grid are never covered, and a picture a million units or more off (or at no
// number) is never hidden and covers nothing.
//
// Blocks of 8 x 8 cells that are wholly covered are known as such, so that a picture over
// blocks that are all covered is answered at once, and one partly over them is read cell by
// cell only in the block rows that are still partly open; where a board is covered many times
// over, that is nearly everywhere. What a picture's shape means at a scale is worked out once
// and kept with the shape (PictureShape::covers), for every grid after.

#include <cstdint>
#include <vector>

#include "base/Types.h"

namespace bw {

struct PictureShape;
struct CoverStamp;

class CoverGrid {
public:
    /// `blocks` off: every cell is read one by one (tests compare the two).
    CoverGrid(int width, int height, bool blocks = true);

    /// Whether the picture of `shape` with its bottom-left corner at `origin` would change
    /// nothing over what the grid covers.
    bool hides(const PictureShape& shape, Vec2 origin, float scaleX, float scaleY) const;
    /// Adds the cells the picture covers with fully opaque pixels.
    void add(const PictureShape& shape, Vec2 origin, float scaleX, float scaleY);
    /// Cells covered so far.
    long long coveredCells() const;
    /// Uncovers every cell.
    void clear();

private:
    bool rowCovered(int y, int x0, int x1) const;
    void coverRow(int y, int x0, int x1);
    /// Whether blocks [b0, b1] of block row `by` are all wholly covered.
    bool blocksCovered(int by, int b0, int b1) const;
    /// Whether blocks [b0, b1] of every block row in [by0, by1] are wholly covered.
    bool areaCovered(int by0, int by1, int b0, int b1) const;
    /// Works out again which blocks of block rows [by0, by1] over cell words [w0, w1] are
    /// wholly covered.
    void noteBlocks(int by0, int by1, int w0, int w1);
    bool hidesAtOne(const CoverStamp& s, Vec2 origin, float top) const;
    void addAtOne(const CoverStamp& s, Vec2 origin, float top);

    int width_, height_, words_;
    bool blocks_;
    std::vector<uint64_t> bits_;  // words_ per row, row 0 at the bottom
    int blockRows_, blockWords_;  // blocks of 8 x 8 cells: 8 of them to a word of cells
    int blocksAcross_;            // blockWords_ * 64 at most
    uint64_t lastWordMask_;       // the cells of a row's last word that lie in the grid
    std::vector<uint64_t> full_;  // blockWords_ per block row: the blocks wholly covered
    mutable std::vector<int> spanFrom_, spanTo_;  // hides(): per cell row
};

}  // namespace bw
