// The game's one PNG decoder: rows are the pixels SDL2_image decodes, for every row filter and
// any band size, and for every picture the game ships; every kind of PNG (each colour type at
// each depth, transparency, interlacing) gives the pixels the format means; broken files fail
// in bounded time without reading past their end, whatever part of them is broken; a picture
// uploaded in bands draws as one decoded whole; and the PNGs it writes read back the same.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "gfx/PngRows.h"
#include "gfx/Texture2D.h"
#include "gfx/TextureCache.h"
#include "gfx/sdl/SdlTextures.h"

using namespace bw;

namespace {

// The field order is part of its use: the table of refused kinds fills shapes by position, so a
// field added or moved here changes what those rows mean.
struct PngShape {
    uint32_t width = 5, height = 3;
    int channels = 4;  // 3: RGB, 4: RGBA
    int filter = 0;    // 0 to 4 for every row; 5: each row the next filter in turn
    // Depth, colour type and interlace reach only the header. The rows keep one byte per channel
    // and run top to bottom, which suffices because the tests that set these fields only open the
    // file.
    uint8_t depth = 8;
    int colourType = -1;  // -1: RGB or RGBA, from the channels
    uint8_t interlace = 0;
    bool transparentColour = false;  // a tRNS chunk
};

// The seed is fixed, so equal shapes give equal bytes on every run. Bytes are taken from bit 16 up
// because the lowest bits of such a generator repeat after a few steps.
std::vector<uint8_t> somePixels(const PngShape& shape) {
    std::vector<uint8_t> out(size_t(shape.width) * shape.height * size_t(shape.channels));
    uint32_t seed = 12345;
    for (uint8_t& b : out) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return out;
}

// Highest byte first, as PNG stores its numbers: 300 becomes 0, 0, 1, 44. The shift is signed so
// that the loop can end below zero.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data but not the length;
// hence type and data are joined in `body` first.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, uint32_t(crc32(0L, body.data(), uInt(body.size()))));
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. For a = 10, b = 20, c = 12
// the estimate is 18, the distances are 8, 2 and 6, and b wins. The sums need int, as they can run
// from -255 to 510.
int paethOf(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The rows as a PNG encoder writes them: each filtered against the one above.
std::vector<uint8_t> filteredRows(const PngShape& shape, const std::vector<uint8_t>& pixels) {
    // `left` is the distance to the same channel of the pixel before, so red is predicted from
    // red.
    const size_t stride = size_t(shape.width) * size_t(shape.channels),
                 left = size_t(shape.channels);
    // The row above the first one counts as zeros.
    std::vector<uint8_t> out, above(stride, 0);
    for (uint32_t y = 0; y < shape.height; ++y) {
        const uint8_t* row = pixels.data() + y * stride;
        const int filter = shape.filter == 5 ? int(y % 5) : shape.filter;
        // Each row becomes one filter byte and `stride` data bytes, so 40 RGBA pixels take 161
        // bytes.
        out.push_back(uint8_t(filter));
        for (size_t i = 0; i < stride; ++i) {
            // The neighbours come from the unfiltered pixels, the values a decoder has restored by
            // then. Left of the first pixel they are 0.
            const int a = i >= left ? row[i - left] : 0, b = above[i];
            const int c = i >= left ? above[i - left] : 0;
            // The position is PNG's filter number: none, left, above, average, Paeth. The average
            // is taken in int, so 200 and 100 give 150 without wrapping.
            const int predicted[5] = {0, a, b, (a + b) / 2, paethOf(a, b, c)};
            // The difference wraps at 256: 5 predicted as 10 is stored as 251, and a decoder's 10
            // + 251 wraps back to 5.
            out.push_back(uint8_t(row[i] - predicted[filter]));
        }
        above.assign(row, row + stride);
    }
    return out;
}

// A PNG of `shape` holding `pixels`, its image stream split over two chunks.
std::vector<uint8_t> encodePng(const PngShape& shape, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> header;
    put32(header, shape.width);
    put32(header, shape.height);
    // An explicit type wins even when it is 0, grey, which is why the default is negative.
    const auto colour =
        uint8_t(shape.colourType >= 0 ? shape.colourType : (shape.channels == 4 ? 6 : 2));
    // Five bytes after the two sizes make the 13 of a header chunk; the two zeros are the
    // compression and filter methods.
    header.insert(header.end(), {shape.depth, colour, 0, 0, shape.interlace});
    const std::vector<uint8_t> rows = filteredRows(shape, pixels);
    // Goes into compress as the room available and comes back as the length used, so `packed` is
    // cut to it afterwards.
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, rows.data(), uLong(rows.size()));
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(png, "IHDR", header);
    // Must stand before the image data. For RGB it holds three 16-bit samples, here 1, 2 and 3.
    if (shape.transparentColour) putChunk(png, "tRNS", {0, 1, 0, 2, 0, 3});
    // The cut falls anywhere in the zlib stream, so a reader has to carry its inflate state from
    // one chunk to the next.
    const size_t half = packed.size() / 2;
    putChunk(png, "IDAT", std::vector<uint8_t>(packed.begin(), packed.begin() + long(half)));
    putChunk(png, "IDAT", std::vector<uint8_t>(packed.begin() + long(half), packed.end()));
    putChunk(png, "IEND", {});
    return png;
}

// Every row of `png`, read `band` rows at a time; empty when the file fails.
std::vector<uint8_t> readAll(const std::vector<uint8_t>& png, uint32_t band) {
    PngRows rows;
    if (!rows.open(png.data(), png.size())) return {};
    const size_t stride = size_t(rows.width()) * rows.bytesPerPixel();
    std::vector<uint8_t> out(stride * rows.height());
    for (uint32_t y = 0; y < rows.height();) {
        // The band may be larger than what is left, and `out` has room for the picture only, so
        // read must stop at the last row: 9 rows in bands of 4 come as 4, 4 and 1.
        const uint32_t n = rows.read(out.data() + y * stride, band);
        // Zero rows before the end means failure; returning here also keeps the loop from running
        // for ever.
        if (n == 0) return {};
        y += n;
    }
    EXPECT_EQ(rows.read(out.data(), 1), 0u);  // nothing after the last row
    return out;
}

// The pixels SDL2_image decodes from `png`, in the file's channel order.
std::vector<uint8_t> sdlImagePixels(const std::vector<uint8_t>& png, int channels) {
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
    if (!decoded) return {};
    // The decoder may choose another surface format. These two fix the byte order in memory, so
    // the bytes compare directly with the file's.
    SDL_Surface* same = SDL_ConvertSurfaceFormat(
        decoded, channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    std::vector<uint8_t> out;
    const size_t stride = size_t(same->w) * size_t(channels);
    for (int y = 0; y < same->h; ++y) {
        // Rows are stepped by pitch but copied by stride, since a surface may pad them: 5 RGB
        // pixels use 15 bytes of a longer row.
        const auto* row = static_cast<const uint8_t*>(same->pixels) + y * same->pitch;
        out.insert(out.end(), row, row + stride);
    }
    SDL_FreeSurface(same);
    return out;
}

// ---- pictures of every kind, and the pixels the format says they hold ----

struct Kind {
    uint8_t colour, depth;
    bool transparency;  // a tRNS chunk: a transparent colour, or alpha for palette entries
    bool interlaced;
    std::string name() const {
        return "colour type " + std::to_string(colour) + ", " + std::to_string(depth) + " bits" +
               (transparency ? ", tRNS" : "") + (interlaced ? ", interlaced" : "");
    }
};

struct KindPicture {
    std::vector<uint8_t> png;
    std::vector<uint8_t> expected;  // RGB or RGBA, as the decoder gives them
    uint32_t channels = 3;
};

int samplesOf(uint8_t colour) {
    return colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
}

// Every kind the format has: each colour type at each of its depths, with and without tRNS
// (where it may have one), plain and interlaced.
std::vector<Kind> everyKind() {
    const std::pair<uint8_t, std::vector<uint8_t>> depths[] = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    std::vector<Kind> kinds;
    for (const auto& [colour, list] : depths)
        for (uint8_t depth : list)
            for (bool transparency : {false, true})
                for (bool interlaced : {false, true})
                    if (!transparency || colour == 0 || colour == 2 || colour == 3)
                        kinds.push_back({colour, depth, transparency, interlaced});
    return kinds;
}

// `raw` filtered with `filter` against the row above, `left` bytes a pixel.
std::vector<uint8_t> filterRow(const std::vector<uint8_t>& raw, const std::vector<uint8_t>& above,
                               size_t left, int filter) {
    std::vector<uint8_t> out{uint8_t(filter)};
    for (size_t i = 0; i < raw.size(); ++i) {
        const int a = i >= left ? raw[i - left] : 0, b = above[i];
        const int c = i >= left ? above[i - left] : 0;
        const int predicted[5] = {0, a, b, (a + b) / 2, paethOf(a, b, c)};
        out.push_back(uint8_t(raw[i] - predicted[filter]));
    }
    return out;
}

KindPicture encodeKind(const Kind& kind, uint32_t w, uint32_t h) {
    const int samples = samplesOf(kind.colour);
    const uint32_t maxSample = (1u << kind.depth) - 1;
    const uint32_t entries = kind.colour == 3 ? std::min(1u << kind.depth, 200u) : 0;
    std::vector<uint32_t> values(size_t(w) * h * size_t(samples));
    uint32_t seed = 99 + w * 7 + h + kind.depth;
    for (uint32_t& v : values) {
        seed = seed * 1103515245u + 12345u;
        v = (seed >> 8) % (kind.colour == 3 ? entries : maxSample + 1);
    }
    std::vector<uint8_t> palette(size_t(entries) * 3), trns;
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 53 + 17);
    auto put16 = [&](uint32_t v) { trns.insert(trns.end(), {uint8_t(v >> 8), uint8_t(v)}); };
    if (kind.transparency && kind.colour == 3) {  // fewer alphas than entries: the rest opaque
        for (uint32_t i = 0; i < std::max(1u, entries - 1); ++i)
            trns.push_back(uint8_t(i * 91 + 5));
    } else if (kind.transparency) {  // the first pixel's colour is the transparent one
        for (int i = 0; i < samples; ++i) put16(values[size_t(i)]);
    }

    KindPicture out;
    out.channels = kind.transparency || kind.colour == 4 || kind.colour == 6 ? 4 : 3;
    auto eight = [&](uint32_t v) {
        return uint8_t(kind.depth == 16 ? v >> 8 : kind.depth < 8 ? v * 255 / maxSample : v);
    };
    for (size_t p = 0; p < size_t(w) * h; ++p) {
        const uint32_t* v = &values[p * size_t(samples)];
        uint8_t rgba[4] = {0, 0, 0, 255};
        const bool keyed =
            kind.transparency && kind.colour != 3 && std::equal(v, v + samples, values.begin());
        switch (kind.colour) {
            case 0:
                rgba[0] = rgba[1] = rgba[2] = eight(v[0]);
                break;
            case 2:
                for (int i = 0; i < 3; ++i) rgba[i] = eight(v[i]);
                break;
            case 3:
                for (int i = 0; i < 3; ++i) rgba[i] = palette[v[0] * 3 + uint32_t(i)];
                if (v[0] < trns.size()) rgba[3] = trns[v[0]];
                break;
            case 4:
                rgba[0] = rgba[1] = rgba[2] = eight(v[0]);
                rgba[3] = eight(v[1]);
                break;
            default:
                for (int i = 0; i < 4; ++i) rgba[i] = eight(v[i]);
                break;
        }
        if (keyed) rgba[3] = 0;
        out.expected.insert(out.expected.end(), rgba, rgba + out.channels);
    }

    // The image stream: the rows of each pass (one pass when not interlaced), packed and
    // filtered, each pass starting over from a row of zeros.
    const uint32_t adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const uint32_t whole[1][4] = {{0, 0, 1, 1}};
    const auto* passes = kind.interlaced ? adam7 : whole;
    const size_t bits = size_t(samples) * kind.depth, left = std::max<size_t>(1, bits / 8);
    std::vector<uint8_t> stream;
    for (int p = 0, rowNumber = 0; p < (kind.interlaced ? 7 : 1); ++p) {
        const uint32_t x0 = passes[p][0], y0 = passes[p][1], dx = passes[p][2], dy = passes[p][3];
        const uint32_t pw = w > x0 ? (w - x0 + dx - 1) / dx : 0;
        const uint32_t ph = h > y0 ? (h - y0 + dy - 1) / dy : 0;
        if (pw == 0 || ph == 0) continue;
        std::vector<uint8_t> above((pw * bits + 7) / 8, 0);
        for (uint32_t y = 0; y < ph; ++y, ++rowNumber) {
            std::vector<uint8_t> raw(above.size(), 0);
            for (uint32_t x = 0; x < pw; ++x) {
                const size_t pixel = size_t(y0 + y * dy) * w + (x0 + x * dx);
                for (int i = 0; i < samples; ++i) {
                    const uint32_t v = values[pixel * size_t(samples) + size_t(i)];
                    const size_t bit = (size_t(x) * size_t(samples) + size_t(i)) * kind.depth;
                    if (kind.depth == 16) {
                        raw[bit / 8] = uint8_t(v >> 8);
                        raw[bit / 8 + 1] = uint8_t(v);
                    } else {
                        raw[bit / 8] |= uint8_t(v << (8 - kind.depth - bit % 8));
                    }
                }
            }
            const std::vector<uint8_t> row = filterRow(raw, above, left, rowNumber % 5);
            stream.insert(stream.end(), row.begin(), row.end());
            above = raw;
        }
    }
    uLongf packedSize = compressBound(uLong(stream.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, stream.data(), uLong(stream.size()));
    packed.resize(packedSize);

    std::vector<uint8_t> header;
    put32(header, w);
    put32(header, h);
    header.insert(header.end(), {kind.depth, kind.colour, 0, 0, uint8_t(kind.interlaced)});
    out.png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    putChunk(out.png, "IHDR", header);
    if (!palette.empty()) putChunk(out.png, "PLTE", palette);
    if (!trns.empty()) putChunk(out.png, "tRNS", trns);
    const size_t half = packed.size() / 2;
    putChunk(out.png, "IDAT", std::vector<uint8_t>(packed.begin(), packed.begin() + long(half)));
    putChunk(out.png, "IDAT", std::vector<uint8_t>(packed.begin() + long(half), packed.end()));
    putChunk(out.png, "IEND", {});
    return out;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Whether the decoder takes `size` bytes of `png`, given as a buffer of exactly that size (so
// the sanitizer build sees any read past the end).
bool decodes(const std::vector<uint8_t>& png, size_t size) {
    std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(size, 1)]);
    std::copy(png.begin(), png.begin() + long(size), exact.get());
    PngPicture picture;
    return decodePng(exact.get(), size, picture);
}

struct ChunkAt {
    size_t at;  // of its length
    uint32_t length;
    std::string type;
};

std::vector<ChunkAt> chunksOf(const std::vector<uint8_t>& png) {
    std::vector<ChunkAt> out;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                uint32_t(png[at + 2]) << 8 | png[at + 3];
        out.push_back(
            {at, length, std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8)});
        at += 12 + length;
    }
    return out;
}

void fixChecksum(std::vector<uint8_t>& png, const ChunkAt& chunk) {
    const uLong sum = crc32(0L, png.data() + chunk.at + 4, uInt(4 + chunk.length));
    for (int i = 0; i < 4; ++i)
        png[chunk.at + 8 + chunk.length + size_t(i)] = uint8_t(sum >> (24 - 8 * i));
}

}  // namespace

TEST(PngRows, RowsAreThePixelsSdlImageDecodesForEveryFilterAndBandSize) {
    // 1x1 has no neighbours at all, and 9 rows let the rotating filter use all five kinds, with a
    // band of 4 ending on a part band.
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {5, 3}, {67, 9}};
    for (int channels : {3, 4}) {
        for (int filter = 0; filter <= 5; ++filter) {
            for (auto [w, h] : sizes) {
                PngShape shape;
                shape.width = w;
                shape.height = h;
                shape.channels = channels;
                shape.filter = filter;
                const std::vector<uint8_t> pixels = somePixels(shape);
                const std::vector<uint8_t> png = encodePng(shape, pixels);
                SCOPED_TRACE("channels " + std::to_string(channels) + " filter " +
                             std::to_string(filter) + " size " + std::to_string(w) + "x" +
                             std::to_string(h));
                // Checks the encoder above first: if SDL2_image does not return the original
                // pixels, the file is wrong and comparing PngRows with it would mean nothing.
                ASSERT_EQ(sdlImagePixels(png, channels), pixels);
                for (uint32_t band : {1u, 4u, h})
                    EXPECT_EQ(readAll(png, band), pixels) << "band of " << band;
            }
        }
    }
}

TEST(PngRows, AFileSdlImageWroteReadsAsSdlImageDecodesIt) {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 100, 37, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(picture, nullptr);
    auto* p = static_cast<uint8_t*>(picture->pixels);
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w * 4; ++x)
            p[y * picture->pitch + x] = uint8_t(x * 3 + y * 7 + (x * y) % 11);
    SDL_RWops* out = SDL_RWFromFile("png_rows_written.png", "wb");
    // The last argument closes the file, so it is fully written before it is opened again for
    // reading.
    ASSERT_EQ(IMG_SavePNG_RW(picture, out, 1), 0);
    SDL_FreeSurface(picture);
    SDL_RWops* in = SDL_RWFromFile("png_rows_written.png", "rb");
    std::vector<uint8_t> png(size_t(SDL_RWsize(in)));
    SDL_RWread(in, png.data(), png.size(), 1);
    SDL_RWclose(in);
    std::remove("png_rows_written.png");
    // Here the filters and chunk sizes are the PNG writer's choice, not this test's. The 37 rows
    // come in four bands of 8 and one of 5.
    EXPECT_EQ(readAll(png, 8), sdlImagePixels(png, 4));
}

TEST(PngRows, EveryKindOfPngGivesThePixelsItHolds) {
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {3, 2}, {9, 10}, {33, 5}};
    for (const Kind& kind : everyKind()) {
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(kind.name() + ", " + std::to_string(w) + "x" + std::to_string(h));
            const KindPicture picture = encodeKind(kind, w, h);
            PngRows rows;
            ASSERT_TRUE(rows.open(picture.png.data(), picture.png.size())) << rows.error();
            EXPECT_EQ(rows.bytesPerPixel(), picture.channels);
            for (uint32_t band : {1u, 3u, h})
                EXPECT_EQ(readAll(picture.png, band), picture.expected) << "band of " << band;
        }
    }
}

TEST(PngRows, EveryShippedPictureDecodesToThePixelsSdlImageGives) {
    int pictures = 0;
    for (const char* folder : {"/Resources", "/platform/linux/icons"}) {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::string(BW_SOURCE_DIR) + folder)) {
            if (entry.path().extension() != ".png") continue;
            SCOPED_TRACE(entry.path().string());
            const std::vector<uint8_t> png = readFile(entry.path().string());
            PngPicture ours;
            const char* why = "";
            ASSERT_TRUE(decodePng(png.data(), png.size(), ours, &why)) << why;
            EXPECT_TRUE(ours.rgba == sdlImagePixels(png, 4)) << "the pixels differ";
            ++pictures;
        }
    }
    EXPECT_GT(pictures, 300);
}

TEST(PngRows, ACutOrSpoiltPaletteWithTransparencyIsRefused) {
    // The layout of 59 of the game's pictures: palette, tRNS, image data.
    const std::vector<uint8_t> good =
        readFile(std::string(BW_RESOURCES_DIR) + "/particles/particle_confetti.png");
    const std::vector<ChunkAt> chunks = chunksOf(good);
    ASSERT_EQ(chunks.size(), 5u);
    ASSERT_EQ(chunks[2].type, "tRNS");
    ASSERT_TRUE(decodes(good, good.size()));

    // Cut anywhere before the image data is whole (the last chunk, IEND, holds nothing).
    for (size_t cut = 0; cut < chunks.back().at; ++cut)
        EXPECT_FALSE(decodes(good, cut)) << "cut at " << cut;
    // Any chunk's checksum wrong, or any of its bytes changed (up to the image data's end:
    // what follows is not needed to show the picture).
    for (const ChunkAt& chunk : chunks) {
        if (chunk.type == "IEND") continue;
        for (size_t at : {chunk.at + 4, chunk.at + 8 + chunk.length}) {
            std::vector<uint8_t> png = good;
            png[at] ^= 0x20;
            EXPECT_FALSE(decodes(png, png.size())) << chunk.type << " byte " << at;
        }
    }
    // A broken image stream behind right checksums: its header, a block of a kind that does
    // not exist, bytes that decode to too little.
    const ChunkAt& data = chunks[3];
    ASSERT_EQ(data.type, "IDAT");
    const struct {
        const char* what;
        size_t at;
        uint8_t value;
    } broken[] = {{"zlib header", 0, 0x00}, {"block kind", 2, 0xFF}, {"block body", 5, 0x00}};
    for (const auto& b : broken) {
        std::vector<uint8_t> png = good;
        png[data.at + 8 + b.at] = b.value;
        fixChecksum(png, data);
        EXPECT_FALSE(decodes(png, png.size())) << b.what;
    }
}

TEST(PngRows, ACutPaletteWithTransparencyBecomesNoTextureWithOneWarningInBoundedTime) {
    // The picture as a texture, in a child stopped by force after 30 s, so that a decoder that
    // loops on it fails the test instead of hanging it.
    const std::vector<uint8_t> good =
        readFile(std::string(BW_RESOURCES_DIR) + "/particles/particle_confetti.png");
    const std::vector<uint8_t> cut(good.begin(), good.begin() + 104);  // inside its tRNS
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(30);
        std::freopen("/dev/null", "w", stderr);  // a looping decoder's lines go nowhere
        int warnings = 0;
        addLogSink([&warnings](const LogLine& line) {
            warnings += line.text.find("cannot decode cut-confetti") != std::string::npos;
        });
        Texture2D* picture = TextureCache::getInstance()->addImageFromPngData("cut-confetti", cut);
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
        const bool none = picture && !sdlTextureFor(renderer, picture) &&
                          !sdlTextureFor(renderer, picture);  // asked again: not said again
        _exit(none && warnings == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "stopped by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a texture was made, or not one warning said";
}

TEST(PngRows, PngsItWritesReadBackAsTheSamePixelsHereAndInSdlImage) {
    for (bool opaque : {true, false}) {
        const uint32_t w = 70, h = 23;
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = i % 4 == 3 && opaque ? 255 : uint8_t(i * 7 + i / 280);
        const std::vector<uint8_t> png = encodePng(rgba.data(), w, h);
        PngRows rows;
        ASSERT_TRUE(rows.open(png.data(), png.size()));
        EXPECT_EQ(rows.hasAlpha(), !opaque);  // opaque pictures are written without alpha
        PngPicture back;
        ASSERT_TRUE(decodePng(png.data(), png.size(), back));
        EXPECT_EQ(back.rgba, rgba);
        EXPECT_EQ(sdlImagePixels(png, 4), rgba);
    }
    EXPECT_TRUE(encodePng(nullptr, 1, 1).empty());
}

TEST(PngRows, BrokenFilesFailWithoutReadingPastTheirEnd) {
    PngShape shape;
    shape.width = 40;
    shape.height = 20;
    shape.filter = 5;
    const std::vector<uint8_t> good = encodePng(shape, somePixels(shape));
    // The undamaged file has to read, or the empty results below would prove nothing.
    ASSERT_FALSE(readAll(good, 3).empty());

    // Cut anywhere: refused, or fails while reading (the sanitizer build sees any overrun,
    // since each cut file is a buffer of exactly its own size).
    for (size_t cut = 0; cut + 12 < good.size(); ++cut) {
        std::vector<uint8_t> shorter(good.begin(), good.begin() + long(cut));
        EXPECT_TRUE(readAll(shorter, 3).empty()) << "cut at " << cut;
    }
    struct Spoilt {
        const char* what;
        size_t at;  // from the end of the header chunk (33 bytes in)
    };
    // Signature 8, then length 4, type 4, data 13 and checksum 4 make 33; the next chunk's length
    // and type take 8 more. By the same count the header's checksum starts at 29.
    const size_t firstImageByte = 33 + 8;
    const Spoilt spoilt[] = {
        {"a header checksum", 29},
        {"an image chunk's data (its checksum then fails)", firstImageByte + 3},
    };
    for (const Spoilt& s : spoilt) {
        std::vector<uint8_t> png = good;
        png[s.at] ^= 0x55;
        EXPECT_TRUE(readAll(png, 3).empty()) << s.what;
    }

    // An unknown row filter, and an image stream that ends rows too soon, each with good
    // checksums.
    PngShape unknownFilter = shape;
    unknownFilter.filter = 0;
    std::vector<uint8_t> rows = filteredRows(unknownFilter, somePixels(unknownFilter));
    // A row is 1 + 40 * 4 = 161 bytes and there are 20, 3220 in all. Half is 1610, which rounds
    // down to row 10's first byte; valid filters end at 4.
    rows[rows.size() / 2 / 161 * 161] = 7;  // the filter byte of a row in the middle
    for (const auto& stream : {rows, std::vector<uint8_t>(rows.begin(), rows.end() - 200)}) {
        uLongf packedSize = compressBound(uLong(stream.size()));
        std::vector<uint8_t> packed(packedSize);
        compress(packed.data(), &packedSize, stream.data(), uLong(stream.size()));
        packed.resize(packedSize);
        // The signature and header can be reused because the size and colour type are the same;
        // the header does not record the row filters.
        std::vector<uint8_t> png(good.begin(), good.begin() + 33);
        putChunk(png, "IDAT", packed);
        putChunk(png, "IEND", {});
        EXPECT_TRUE(readAll(png, 3).empty());
    }
}

TEST(PngRows, APictureUploadedInBandsDrawsAsOneDecodedWhole) {
    for (int channels : {3, 4}) {
        PngShape shape;
        shape.width = 300;  // several bands of a 256 KB budget only when wide: also 1 band
        shape.height = 250;
        shape.channels = channels;
        shape.filter = 5;
        const std::vector<uint8_t> png = encodePng(shape, somePixels(shape));
        // The key differs per channel count, so the second round cannot be given the first round's
        // picture.
        Texture2D* picture = TextureCache::getInstance()->addImageFromPngData(
            "bands" + std::to_string(channels), png);
        ASSERT_NE(picture, nullptr);

        // Drawn over grey with alpha blending: once from bands, once from SDL2_image's whole.
        auto draw = [&](bool inBands) {
            SDL_Surface* canvas =
                SDL_CreateRGBSurfaceWithFormat(0, 300, 250, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
            SDL_SetRenderDrawColor(renderer, 90, 90, 90, 255);
            SDL_RenderClear(renderer);
            SDL_Texture* texture = nullptr;
            if (inBands) {
                texture = sdlTextureFor(renderer, picture);
                // RGB has no alpha channel, so the picture must be known as opaque; the RGBA one
                // has varied alpha and must not be.
                EXPECT_EQ(sdlPixelsOpaque(picture), channels == 3);
            } else {
                SDL_Surface* whole =
                    IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
                texture = SDL_CreateTextureFromSurface(renderer, whole);
                SDL_FreeSurface(whole);
            }
            EXPECT_NE(texture, nullptr);
            // Set on both paths because SDL gives textures different default modes depending on
            // how they were made, which would spoil the comparison.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            // SDL may hold drawing commands back; presenting carries them out, so the canvas must
            // not be read before this.
            SDL_RenderPresent(renderer);
            const auto* p = static_cast<const uint8_t*>(canvas->pixels);
            std::vector<uint8_t> out(p, p + size_t(canvas->pitch) * size_t(canvas->h));
            // Only the texture made here is destroyed here. The other came from sdlTextureFor, and
            // forgetSdlRenderer is called while the renderer still exists.
            if (!inBands) SDL_DestroyTexture(texture);
            forgetSdlRenderer(renderer);
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(canvas);
            return out;
        };
        // Each call has its own canvas and renderer, so the order in which the two arguments are
        // evaluated does not matter.
        EXPECT_EQ(draw(true), draw(false)) << channels << " channels";
    }
}
