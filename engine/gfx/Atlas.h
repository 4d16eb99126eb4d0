#pragma once
// The atlas index: which pictures live as rectangles of which atlas page. The asset generator
// writes Resources/atlas/atlas.tsv, one row per picture: name, page file, x, y, width, height
// (pixels, origin top-left, tab separated); lines starting with '#' are comments.

#include <map>
#include <string>

#include "base/Types.h"

namespace bw {

struct AtlasFrame {
    std::string page;  ///< page file name inside the atlas folder ("atlas-0.png")
    Rect rect;         ///< pixels of the page, origin top-left
};

/// The frames of an index text by picture name. Malformed rows (too few fields, a size that is
/// not positive, a position that is negative) are skipped.
std::map<std::string, AtlasFrame> parseAtlasIndex(const std::string& text);

}  // namespace bw
