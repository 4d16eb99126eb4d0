#pragma once
// Where a picture's pixels are fully opaque and where they are fully transparent, read from its
// PNG (an atlas frame's rectangle of its page), for drawing that leaves out what later
// pictures hide completely. Only alpha is kept, one byte a pixel.

#include <cstdint>
#include <memory>
#include <vector>

namespace bw {

class Texture2D;
struct CoverStamps;

/// The alpha of a picture, with a ring of `kRing` pixels around it as a linear sampler can read
/// them (the neighbouring pixels of an atlas page, or the edge pixel again at the page's edge).
struct PictureShape {
    static constexpr int kRing = 2;
    int width = 0, height = 0;  ///< the picture's own pixels
    /// (width + 2 kRing) x (height + 2 kRing) values, top row first; the picture's pixel
    /// (x, y) is at (y + kRing) * stride() + x + kRing.
    std::vector<uint8_t> alpha;
    /// What cover grids have worked out about the shape at the scales they met it (CoverGrid),
    /// kept with it: worked out once for as long as the shape is known. A shape is not changed
    /// once a grid has read it.
    mutable std::shared_ptr<CoverStamps> covers;
    int stride() const { return width + 2 * kRing; }
    /// Alpha at (x, y) of the picture, x in -kRing..width + kRing - 1 (likewise y).
    uint8_t at(int x, int y) const {
        return alpha[size_t(y + kRing) * size_t(stride()) + size_t(x + kRing)];
    }
};

/// The shapes of `pictures`, in their order: nullptr where a picture's pixels cannot be read
/// (no file, not a PNG of the usual kind, broken). Each page is decoded once for all its
/// frames asked for together; shapes are kept while the files stay the same (a few hundred KB
/// for the board's toys; FileUtils::getFilesVersion), so a later call costs nothing.
std::vector<std::shared_ptr<const PictureShape>> readPictureShapes(
    const std::vector<Texture2D*>& pictures);

}  // namespace bw
