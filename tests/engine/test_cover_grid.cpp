// What later pictures cover: a picture counts as hidden only where every cell it could touch is
// under fully opaque pixels of later ones, with a margin for a linear sampler's reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/CoverGrid.h"
#include "gfx/PictureShape.h"

namespace {

// A w x h picture: fully opaque inside `inset` pixels of each edge, transparent outside them.
bw::PictureShape square(int w, int h, int inset) {
    bw::PictureShape shape;
    shape.width = w;
    shape.height = h;
    const int ring = bw::PictureShape::kRing;
    shape.alpha.assign(size_t(shape.stride()) * size_t(h + 2 * ring), 0);
    for (int y = inset; y < h - inset; ++y)
        for (int x = inset; x < w - inset; ++x)
            shape.alpha[size_t(y + ring) * size_t(shape.stride()) + size_t(x + ring)] = 255;
    return shape;
}

// A d x d disc: fully opaque inside, half transparent on a band a pixel wide at its edge.
bw::PictureShape disc(int d) {
    bw::PictureShape shape = square(d, d, d);  // all transparent
    const float r = float(d) / 2;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            const float from = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r);
            const uint8_t a = from < r - 1 ? 255 : from < r ? 128 : 0;
            shape.alpha[size_t(y + bw::PictureShape::kRing) * size_t(shape.stride()) +
                        size_t(x + bw::PictureShape::kRing)] = a;
        }
    return shape;
}

TEST(CoverGrid, APictureIsHiddenOnlyWellInsideTheOpaquePixelsOfLaterOnes) {
    const bw::PictureShape big = square(100, 100, 0);
    const bw::PictureShape small = square(20, 20, 0);
    const bw::PictureShape ringed = square(20, 20, 5);  // opaque 10 x 10 in the middle
    struct Case {
        const char* what;
        const bw::PictureShape* picture;
        bw::Vec2 at;
        bool hidden;
    };
    const Case cases[] = {
        {"in the middle", &small, {140, 140}, true},
        {"touching the edge", &small, {100, 140}, false},
        {"within the margin of the edge", &small, {102, 140}, false},
        {"past the margin", &small, {105, 140}, true},
        {"half outside", &small, {190, 140}, false},
        // Its transparent border may reach over the edge: only what could show counts.
        {"transparent border over the edge", &ringed, {101, 140}, true},
        {"opaque part over the edge", &ringed, {92, 140}, false},
        {"the same picture again", &big, {100, 100}, false},
    };
    bw::CoverGrid grid(1024, 768);
    grid.add(big, {100, 100}, 1, 1);
    EXPECT_GT(grid.coveredCells(), 90 * 90);
    EXPECT_LT(grid.coveredCells(), 100 * 100);
    for (const Case& c : cases) EXPECT_EQ(grid.hides(*c.picture, c.at, 1, 1), c.hidden) << c.what;
}

TEST(CoverGrid, NothingOutsideTheGridCountsAsCovered) {
    const bw::PictureShape big = square(200, 200, 0);
    const bw::PictureShape small = square(20, 20, 0);
    bw::CoverGrid grid(100, 100);
    grid.add(big, {-50, -50}, 1, 1);
    EXPECT_TRUE(grid.hides(small, {40, 40}, 1, 1));
    EXPECT_FALSE(grid.hides(small, {-5, 40}, 1, 1));
    EXPECT_FALSE(grid.hides(small, {40, 95}, 1, 1));
    // Far off, or at no number at all (a damaged drop point): never hidden, covering nothing.
    const long long covered = grid.coveredCells();
    for (const bw::Vec2 at : {bw::Vec2(1e30f, 40), bw::Vec2(40, -1e30f), bw::Vec2(NAN, 40)}) {
        EXPECT_FALSE(grid.hides(small, at, 1, 1));
        grid.add(big, at, 1, 1);
    }
    EXPECT_FALSE(grid.hides(small, {40, 40}, 1e30f, 1));
    grid.add(big, {-50, -50}, 1, 1e30f);
    EXPECT_EQ(grid.coveredCells(), covered);
}

TEST(CoverGrid, ScaledPicturesCoverScaledAreas) {
    const bw::PictureShape picture = square(50, 50, 0);
    const bw::PictureShape small = square(20, 20, 0);
    bw::CoverGrid grid(1024, 768);
    grid.add(picture, {100, 100}, 2, 0.5f);                  // 100 x 25 points
    EXPECT_TRUE(grid.hides(small, {140, 108}, 0.5f, 0.5f));  // 10 x 10 points
    EXPECT_FALSE(grid.hides(small, {140, 120}, 0.5f, 0.5f));
    EXPECT_FALSE(grid.hides(small, {140, 108}, 1, 1));
}

// Blocks known to be wholly covered answer only what reading every cell would: pictures of
// several shapes dropped many times over one part of the grid (until it is covered many times
// over), at whole and broken positions, partly off the grid, at one unit a pixel and scaled, on
// grids whose sides are not whole blocks or whole words.
TEST(CoverGrid, CoveredBlocksGiveTheSameAnswersAsEveryCellRead) {
    const std::vector<bw::PictureShape> shapes = {square(40, 40, 0), square(30, 50, 6), disc(45),
                                                  disc(23), square(70, 12, 0)};
    struct Case {
        int width, height;
        float scaleX, scaleY;
    };
    const Case cases[] = {{1024, 768, 1, 1}, {203, 131, 1, 1}, {300, 200, 0.75f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.scaleX) + " x " + std::to_string(c.scaleY));
        bw::CoverGrid blocks(c.width, c.height), cells(c.width, c.height, false);
        uint32_t seed = 12345;
        auto next = [&seed](int below) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % uint32_t(below));
        };
        int hidden = 0;
        for (int n = 0; n < 3000; ++n) {
            const bw::PictureShape& shape = shapes[size_t(next(int(shapes.size())))];
            // Over a part of the grid reaching past its left and bottom edges.
            const bw::Vec2 at(float(next(std::min(c.width / 2, 200) * 100)) / 100 - 20,
                              float(next(std::min(c.height / 2, 150) * 100)) / 100 - 20);
            const bool answer = blocks.hides(shape, at, c.scaleX, c.scaleY);
            ASSERT_EQ(answer, cells.hides(shape, at, c.scaleX, c.scaleY)) << "picture " << n;
            if (answer) {
                ++hidden;
                continue;
            }
            blocks.add(shape, at, c.scaleX, c.scaleY);
            cells.add(shape, at, c.scaleX, c.scaleY);
            ASSERT_EQ(blocks.coveredCells(), cells.coveredCells()) << "picture " << n;
        }
        EXPECT_GT(hidden, 1000);  // the part is covered many times over
    }
}

}  // namespace
