// Fuzz entry for the game's PNG decoder: any bytes, read in bands of any size and decoded
// whole. The reader must never read outside the input nor write outside the rows asked for,
// must keep its counts straight, must end (every kind of PNG is taken, interlaced too), and the
// whole decode must agree with the rows. Inputs whose last byte is odd have every chunk's
// checksum made right first, so that changed bytes reach the palette, the transparency, the
// image stream and the row filters instead of stopping at a checksum.
// Built two ways, as fuzz_plist.cpp is: a libFuzzer target (fuzz.cmake, clang only,
// BW_LIBFUZZER defined), and always as a replay test over corpus/png/ plus a seeded sweep.

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzEntry.h"

#include "gfx/PngRows.h"
#include "gfx/Texture2D.h"

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Rewrites the checksum of every whole chunk after the signature.
void fixChecksums(std::vector<uint8_t>& png) {
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = bigEndian32(png.data() + at);
        if (length > png.size() - at - 12) break;
        const uLong sum = crc32(0L, png.data() + at + 4, uInt(4 + length));
        for (int i = 0; i < 4; ++i) png[at + 8 + length + size_t(i)] = uint8_t(sum >> (24 - 8 * i));
        at += 12 + length;
    }
}

// "" when the reader kept to its promises on these bytes, else what it broke.
std::string fuzzPngOne(const uint8_t* data, size_t size) {
    std::vector<uint8_t> png(data, data + size);
    if (size > 0 && (data[size - 1] & 1)) fixChecksums(png);
    const uint32_t band = size > 1 ? 1 + data[size - 2] % 9 : 1;

    bw::PngRows rows;
    // An exact copy, so that a sanitizer sees any read past the input.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(png.size(), 1)]);
    std::copy(png.begin(), png.end(), exact.get());
    if (!rows.open(exact.get(), png.size())) return "";
    if (rows.width() == 0 || rows.height() == 0 || rows.width() > bw::PngRows::kMaxSide ||
        rows.height() > bw::PngRows::kMaxSide)
        return "a size it does not take";
    if (rows.bytesPerPixel() != 3 && rows.bytesPerPixel() != 4)
        return "a pixel size it does not take";
    const size_t stride = size_t(rows.width()) * rows.bytesPerPixel();
    uint32_t total = 0;
    for (;;) {
        std::unique_ptr<uint8_t[]> out(new uint8_t[stride * band]);  // exactly the rows asked for
        const uint32_t n = rows.read(out.get(), band);
        if (n > band) return "more rows than asked for";
        total += n;
        if (total > rows.height()) return "more rows than the picture has";
        if (n < band) break;
    }
    if (!rows.failed() && total != rows.height()) return "ended early without failing";
    if (rows.failed() && *rows.error() == '\0') return "failed without saying why";

    bw::PngPicture whole;
    const bool decoded = bw::decodePng(exact.get(), png.size(), whole);
    const bool fits = bw::withinPixelBudget(int(rows.width()), int(rows.height()));
    if (decoded != (!rows.failed() && fits)) return "the whole decode and the rows disagree";
    if (decoded && whole.rgba.size() != size_t(rows.width()) * rows.height() * 4)
        return "a whole picture of the wrong size";
    return "";
}

}  // namespace

#ifdef BW_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzing::stopIfBroken("fuzz_png", fuzzPngOne(data, size));
}

#else

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<std::vector<uint8_t> > seeds() {
    return fuzzing::readSeeds(std::string(BW_SOURCE_DIR) + "/tests/fuzz/corpus/png");
}

}  // namespace

TEST(FuzzReplay, PngSeeds) {
    const std::vector<std::vector<uint8_t> > all = seeds();
    ASSERT_GE(all.size(), 9u);
    for (const std::vector<uint8_t>& seed : all) {
        EXPECT_EQ(fuzzPngOne(seed.data(), seed.size()), "");
        bw::PngRows rows;
        EXPECT_TRUE(rows.open(seed.data(), seed.size())) << rows.error();  // every seed is a PNG
    }
}

// Seeds with bytes changed and cut, half of them with their checksums made right again: a
// short fuzz run for builds without libFuzzer.
TEST(FuzzReplay, PngMutatedSeeds) {
    const std::vector<std::vector<uint8_t> > all = seeds();
    ASSERT_FALSE(all.empty());
    std::mt19937 random(11);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> input = all[random() % all.size()];
        for (int edits = 1 + random() % 4; edits > 0; --edits) {
            const size_t at = random() % (input.size() + 1);
            if (random() % 5 == 0)
                input.resize(at);
            else if (at < input.size())
                input[at] = static_cast<uint8_t>(random());
        }
        ASSERT_EQ(fuzzPngOne(input.data(), input.size()), "") << "input " << i;
    }
}

#endif
