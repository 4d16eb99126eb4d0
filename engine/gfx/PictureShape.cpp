#include "gfx/PictureShape.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "gfx/PngRows.h"
#include "gfx/Texture2D.h"
#include "platform/FileUtils.h"

namespace bw {
namespace {

// A picture's place: its file and its rectangle there (pixels, origin top-left).
using Place = std::tuple<std::string, int, int, int, int>;

Place placeOf(Texture2D* picture) {
    const Rect& r = picture->getSourceRect();
    return {picture->getPath(), int(r.origin.x), int(r.origin.y), int(r.size.width),
            int(r.size.height)};
}

// The shapes read so far, of one set of files: another resources folder or file source (a game
// started again in the same process) reads them anew.
std::map<Place, std::shared_ptr<const PictureShape>>& knownShapes() {
    static auto* known = new std::map<Place, std::shared_ptr<const PictureShape>>();
    static uint64_t knownOf = 0;
    const uint64_t files = FileUtils::getInstance()->getFilesVersion();
    if (knownOf != files) {
        known->clear();
        knownOf = files;
    }
    return *known;
}

// The shapes of every place of `places` on the PNG `png`, read a band of rows at a time;
// false when the file is not of the kind PngRows takes or is broken.
bool readShapes(const std::vector<uint8_t>& png, const std::vector<Place>& places,
                std::vector<std::shared_ptr<PictureShape>>& out) {
    PngRows rows;
    if (!rows.open(png.data(), png.size())) return false;
    const int w = int(rows.width()), h = int(rows.height()), bpp = int(rows.bytesPerPixel());
    const int ring = PictureShape::kRing;
    int lastRow = 0;
    for (const Place& place : places) {
        auto shape = std::make_shared<PictureShape>();
        shape->width = std::get<3>(place);
        shape->height = std::get<4>(place);
        shape->alpha.assign(size_t(shape->stride()) * size_t(shape->height + 2 * ring), 0);
        lastRow = std::max(lastRow, std::min(h - 1, std::get<2>(place) + shape->height + ring));
        out.push_back(shape);
    }
    std::vector<uint8_t> row(size_t(w) * size_t(bpp));
    for (int y = 0; y <= lastRow; ++y) {
        if (rows.read(row.data(), 1) != 1) return false;
        for (size_t p = 0; p < places.size(); ++p) {
            PictureShape& shape = *out[p];
            const int left = std::get<1>(places[p]), top = std::get<2>(places[p]);
            // Rows of the shape this file row stands for: itself, and at the page's top and
            // bottom edges the ring rows beyond it (a sampler clamps to the edge).
            for (int sy = -ring; sy < shape.height + ring; ++sy) {
                if (std::clamp(top + sy, 0, h - 1) != y) continue;
                uint8_t* to = shape.alpha.data() + size_t(sy + ring) * size_t(shape.stride());
                for (int sx = -ring; sx < shape.width + ring; ++sx) {
                    const int x = std::clamp(left + sx, 0, w - 1);
                    to[sx + ring] = bpp == 4 ? row[size_t(x) * 4 + 3] : 255;
                }
            }
        }
    }
    return true;
}

}  // namespace

std::vector<std::shared_ptr<const PictureShape>> readPictureShapes(
    const std::vector<Texture2D*>& pictures) {
    auto& known = knownShapes();
    // The places not known yet, by file.
    std::map<std::string, std::vector<Place>> wanted;
    for (Texture2D* picture : pictures) {
        if (!picture || picture->getPath().empty()) continue;
        const Place place = placeOf(picture);
        if (known.count(place)) continue;
        std::vector<Place>& list = wanted[picture->getPath()];
        if (std::find(list.begin(), list.end(), place) == list.end()) list.push_back(place);
    }
    for (auto& [path, places] : wanted) {
        std::vector<std::shared_ptr<PictureShape>> shapes;
        const std::vector<uint8_t> png = FileUtils::getInstance()->getDataFromFullPath(path);
        const bool read = readShapes(png, places, shapes);
        for (size_t p = 0; p < places.size(); ++p)
            known[places[p]] = read ? std::shared_ptr<const PictureShape>(shapes[p]) : nullptr;
    }
    std::vector<std::shared_ptr<const PictureShape>> out;
    out.reserve(pictures.size());
    for (Texture2D* picture : pictures) {
        auto it =
            picture && !picture->getPath().empty() ? known.find(placeOf(picture)) : known.end();
        out.push_back(it == known.end() ? nullptr : it->second);
    }
    return out;
}

}  // namespace bw
