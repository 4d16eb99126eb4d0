// What later pictures cover: a picture counts as hidden only where every cell it could touch is
// under fully opaque pixels of later ones, with a margin for a linear sampler's reach.

#include <gtest/gtest.h>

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

}  // namespace
