// Pictures read a band of rows at a time: the rows are the pixels SDL2_image decodes, for every
// row filter and any band size; other kinds of PNG are left to SDL2_image; broken files fail
// without reading past their end; and a picture uploaded in bands draws as one decoded whole.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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

TEST(PngRows, OtherKindsOfPngAreLeftToSdlImage) {
    struct Case {
        const char* what;
        PngShape shape;
    };
    PngShape wide;
    // One past the limit, and a single row high to keep the file small.
    wide.width = PngRows::kMaxSide + 1;
    wide.height = 1;
    // Colour types 0, 3 and 4 are grey, palette, and grey with alpha. Each row departs from a
    // readable picture in one property, so a refusal points to that property.
    const Case cases[] = {
        {"16 bits a channel", {5, 3, 4, 0, 16, -1, 0, false}},
        {"grey", {5, 3, 3, 0, 8, 0, 0, false}},
        {"a palette", {5, 3, 3, 0, 8, 3, 0, false}},
        {"grey and alpha", {5, 3, 4, 0, 8, 4, 0, false}},
        {"interlaced", {5, 3, 4, 0, 8, -1, 1, false}},
        {"a transparent colour", {5, 3, 3, 0, 8, -1, 0, true}},
        {"wider than taken", wide},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> png = encodePng(c.shape, somePixels(c.shape));
        PngRows rows;
        EXPECT_FALSE(rows.open(png.data(), png.size())) << c.what;
    }
    // One reader takes both calls, so a failed open must leave it fit for another.
    PngRows rows;
    const uint8_t text[] = "not a picture at all, not even close";
    EXPECT_FALSE(rows.open(text, sizeof text));
    EXPECT_FALSE(rows.open(nullptr, 0));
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
