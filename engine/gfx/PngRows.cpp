#include "gfx/PngRows.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gfx/Texture2D.h"

namespace bw {

struct PngRows::Inflater {
    z_stream stream{};
    bool ended = false;  // the image stream has said it is complete
    bool ready = false;
    Inflater() { ready = inflateInit(&stream) == Z_OK; }
    ~Inflater() {
        if (ready) inflateEnd(&stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const size_t kChunkFrame = 12;  // length, type and checksum around a chunk's data

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint16_t bigEndian16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

struct Chunk {
    uint32_t length = 0;
    const uint8_t* type = nullptr;  // 4 letters, the data follows
    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    // A chunk a decoder must understand to show the picture (its first letter is a capital).
    bool critical() const { return (type[0] & 0x20) == 0; }
    const uint8_t* data() const { return type + 4; }
    bool checksumHolds() const {
        const uLong sum = crc32(0L, type, uInt(4 + length));
        return sum == bigEndian32(data() + length);
    }
};

// The chunk at `at`; false when it does not fit in the file.
bool chunkAt(const uint8_t* png, size_t size, size_t at, Chunk& out) {
    if (at > size || size - at < kChunkFrame) return false;
    const uint32_t length = bigEndian32(png + at);
    if (length > size - at - kChunkFrame) return false;
    out.length = length;
    out.type = png + at + 4;
    return true;
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Samples a pixel of each colour type has: grey, -, RGB, palette index, grey and alpha, -, RGBA.
int samplesOf(uint8_t colour) {
    switch (colour) {
        case 0:
            return 1;
        case 2:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

bool depthAllowed(uint8_t colour, uint8_t depth) {
    switch (colour) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

// What comes before the image data that says what the pixels' values mean.
struct Colours {
    bool hasKey = false, hasPaletteAlpha = false;
    uint16_t key[3] = {0, 0, 0};  // the transparent colour, at the file's depth
    uint8_t palette[256 * 4];     // RGBA; entries past the file's are opaque black
    Colours() {
        for (size_t i = 0; i < 256; ++i) {
            uint8_t* entry = palette + i * 4;
            entry[0] = entry[1] = entry[2] = 0;
            entry[3] = 255;
        }
    }
};

// Reads the chunks from `at` up to the first image data (left at `at`): the palette and the
// transparency, every chunk whole and with its checksum right. nullptr, or why the file is
// refused.
const char* readColours(const uint8_t* png, size_t size, uint8_t colour, uint8_t depth, size_t& at,
                        Colours& out) {
    bool hasPalette = false;
    size_t entries = 0;
    const uint32_t maxSample = (1u << depth) - 1;
    for (Chunk chunk;; at += kChunkFrame + chunk.length) {
        if (!chunkAt(png, size, at, chunk)) return "the file is cut short";
        if (!chunk.checksumHolds()) return "a chunk's checksum is wrong";
        if (chunk.is("IDAT")) break;
        if (chunk.is("IEND")) return "no image data";
        if (chunk.is("IHDR")) return "two picture headers";
        if (chunk.is("PLTE")) {
            if (hasPalette) return "two palettes";
            // A palette in a grey picture has no meaning; in an RGB one it is only advice.
            if (colour == 0 || colour == 4) return "a palette in a grey picture";
            if (chunk.length == 0 || chunk.length % 3 != 0 || chunk.length / 3 > 256 ||
                (colour == 3 && chunk.length / 3 > (1u << depth)))
                return "a palette of a size no palette has";
            hasPalette = true;
            entries = chunk.length / 3;
            for (size_t i = 0; i < entries; ++i)
                std::memcpy(out.palette + i * 4, chunk.data() + i * 3, 3);
        } else if (chunk.is("tRNS")) {
            // Transparency that does not fit the picture is set aside, as other decoders do.
            const uint8_t* t = chunk.data();
            if (colour == 3 && hasPalette && chunk.length <= entries) {
                for (size_t i = 0; i < chunk.length; ++i) out.palette[i * 4 + 3] = t[i];
                out.hasPaletteAlpha = chunk.length > 0;
            } else if ((colour == 0 && chunk.length == 2) || (colour == 2 && chunk.length == 6)) {
                for (size_t i = 0; i < chunk.length / 2; ++i)
                    out.key[i] = uint16_t(bigEndian16(t + 2 * i) & maxSample);
                out.hasKey = true;
            }
        } else if (chunk.critical()) {
            return "a chunk this decoder does not know";
        }
    }
    if (colour == 3 && !hasPalette) return "a palette picture without its palette";
    return nullptr;
}
}  // namespace

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::fail(const char* why) {
    error_ = why;
    return false;
}

size_t PngRows::rawStride(uint32_t pixels) const {
    return (size_t(pixels) * bitsPerPixel_ + 7) / 8;
}

bool PngRows::open(const uint8_t* png, size_t size) {
    inflater_.reset();
    failed_ = false;
    gathered_ = false;
    passRows_.clear();
    passes_.clear();
    width_ = height_ = channels_ = 0;
    error_ = "";
    if (!png || size < sizeof kSignature || std::memcmp(png, kSignature, sizeof kSignature) != 0)
        return fail("not a PNG");
    Chunk header;
    if (!chunkAt(png, size, sizeof kSignature, header) || !header.is("IHDR") || header.length != 13)
        return fail("no picture header");
    if (!header.checksumHolds()) return fail("the picture header's checksum is wrong");
    const uint8_t* h = header.data();
    const uint32_t width = bigEndian32(h), height = bigEndian32(h + 4);
    const uint8_t depth = h[8], colour = h[9], compression = h[10], filter = h[11],
                  interlace = h[12];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return fail("a size no picture has");
    if (!depthAllowed(colour, depth) || compression != 0 || filter != 0 || interlace > 1)
        return fail("a kind of picture the format does not have");

    size_t at = sizeof kSignature + kChunkFrame + header.length;
    Colours colours;
    if (const char* why = readColours(png, size, colour, depth, at, colours)) return fail(why);
    auto inflater = std::make_unique<Inflater>();
    if (!inflater->ready) return fail("no memory for the image stream");

    png_ = png;
    size_ = size;
    next_ = at;
    width_ = width;
    height_ = height;
    depth_ = depth;
    colour_ = colour;
    bitsPerPixel_ = uint32_t(samplesOf(colour)) * depth;
    interlaced_ = interlace == 1;
    hasKey_ = colours.hasKey;
    std::copy(colours.key, colours.key + 3, key_);
    std::memcpy(palette_, colours.palette, sizeof palette_);
    const bool transparent =
        colour == 4 || colour == 6 || colours.hasKey || colours.hasPaletteAlpha;
    channels_ = transparent ? 4 : 3;
    rowsRead_ = 0;
    inflater_ = std::move(inflater);
    if (interlaced_) {
        const uint32_t adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& p : adam7) {
            Pass pass{p[0], p[1], p[2], p[3], 0, 0};
            if (width > pass.x0) pass.width = (width - pass.x0 + pass.dx - 1) / pass.dx;
            if (height > pass.y0) pass.height = (height - pass.y0 + pass.dy - 1) / pass.dy;
            passes_.push_back(pass);
        }
        passRows_.resize(passes_.size());
    } else {
        row_.assign(1 + rawStride(width), 0);
        previous_.assign(row_.size(), 0);  // the row above the first is all zeros
    }
    return true;
}

uint32_t PngRows::read(uint8_t* out, uint32_t rows) {
    if (failed_ || !inflater_) return 0;
    if (interlaced_ && !gathered_) {
        if (!gatherInterlaced()) {
            failed_ = true;
            return 0;
        }
        gathered_ = true;
    }
    const size_t stride = size_t(width_) * channels_;
    uint32_t done = 0;
    for (; done < rows && rowsRead_ < height_; ++done, ++rowsRead_) {
        uint8_t* target = out + done * stride;
        if (!interlaced_) {
            if (!readRawRow(row_.size() - 1)) {
                failed_ = true;
                return 0;
            }
            convert(row_.data() + 1, width_, target, 1);
            std::swap(row_, previous_);  // this row is the one above the next
            continue;
        }
        // Every pass that holds pixels of this row puts its own in their places.
        for (size_t p = 0; p < passes_.size(); ++p) {
            const Pass& pass = passes_[p];
            if (pass.width == 0 || rowsRead_ < pass.y0 || (rowsRead_ - pass.y0) % pass.dy != 0)
                continue;
            const size_t passStride = rawStride(pass.width);
            const uint8_t* raw =
                passRows_[p].data() + size_t((rowsRead_ - pass.y0) / pass.dy) * passStride;
            convert(raw, pass.width, target + size_t(pass.x0) * channels_, pass.dx);
        }
    }
    return done;
}

// The passes of an interlaced picture, each row unfiltered and kept as the file has it.
bool PngRows::gatherInterlaced() {
    for (size_t p = 0; p < passes_.size(); ++p) {
        const Pass& pass = passes_[p];
        if (pass.width == 0 || pass.height == 0) continue;  // a pass without pixels has no rows
        const size_t stride = rawStride(pass.width);
        row_.assign(1 + stride, 0);
        previous_.assign(row_.size(), 0);  // each pass starts from a row of zeros
        for (uint32_t y = 0; y < pass.height; ++y) {
            if (!readRawRow(stride)) return false;
            passRows_[p].insert(passRows_[p].end(), row_.begin() + 1, row_.end());
            std::swap(row_, previous_);
        }
    }
    return true;
}

// The image stream runs on in the next chunk, which must be image data with a good checksum.
bool PngRows::nextImageChunk() {
    Chunk chunk;
    if (!chunkAt(png_, size_, next_, chunk)) return fail("the file is cut short");
    if (!chunk.is("IDAT")) return fail("the image data ends too soon");
    if (!chunk.checksumHolds()) return fail("a chunk's checksum is wrong");
    inflater_->stream.next_in = const_cast<Bytef*>(chunk.data());  // zlib never writes to it
    inflater_->stream.avail_in = chunk.length;
    next_ += kChunkFrame + chunk.length;
    return true;
}

// Inflates the next row (its filter byte and `stride` bytes) and undoes its filter.
bool PngRows::readRawRow(size_t stride) {
    z_stream& z = inflater_->stream;
    z.next_out = row_.data();
    z.avail_out = uInt(stride + 1);
    while (z.avail_out > 0) {
        if (inflater_->ended) return fail("the image data ends too soon");
        if (z.avail_in == 0 && !nextImageChunk()) return false;
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            inflater_->ended = true;
        } else if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0)) {
            return fail("the image data is corrupt");  // (or no way on with input left)
        }
    }
    return unfilter(stride);
}

bool PngRows::unfilter(size_t n) {
    uint8_t* row = row_.data() + 1;
    const uint8_t* above = previous_.data() + 1;
    const size_t left = std::max<size_t>(1, bitsPerPixel_ / 8);  // bytes of one pixel
    switch (row_[0]) {
        case 0:  // none
            return true;
        case 1:  // sub: the byte to the left
            for (size_t i = left; i < n; ++i) row[i] = uint8_t(row[i] + row[i - left]);
            return true;
        case 2:  // up: the byte above
            for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + above[i]);
            return true;
        case 3:  // average of left and above
            for (size_t i = 0; i < n; ++i) {
                const int a = i >= left ? row[i - left] : 0;
                row[i] = uint8_t(row[i] + ((a + above[i]) >> 1));
            }
            return true;
        case 4:  // Paeth: whichever of left, above and above-left is nearest their sum
            for (size_t i = 0; i < n; ++i) {
                const int a = i >= left ? row[i - left] : 0;
                const int c = i >= left ? above[i - left] : 0;
                row[i] = uint8_t(row[i] + paeth(a, above[i], c));
            }
            return true;
        default:
            return fail("a row filter no PNG has");
    }
}

// `pixels` pixels of an unfiltered row to 8-bit RGB or RGBA, `step` pixels apart in `out`.
void PngRows::convert(const uint8_t* raw, uint32_t pixels, uint8_t* out, uint32_t step) const {
    const size_t advance = size_t(step) * channels_;
    const bool alpha = channels_ == 4;
    auto put = [&](uint8_t*& to, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        to[0] = r;
        to[1] = g;
        to[2] = b;
        if (alpha) to[3] = a;
        to += advance;
    };
    uint8_t* to = out;
    if (depth_ < 8) {  // grey or palette indices, several to a byte, the first the highest
        const uint32_t mask = (1u << depth_) - 1, scale = 255 / mask;
        for (uint32_t i = 0; i < pixels; ++i) {
            const size_t bit = size_t(i) * depth_;
            const uint32_t v = (raw[bit / 8] >> (8 - depth_ - bit % 8)) & mask;
            if (colour_ == 3) {
                const uint8_t* e = palette_ + size_t(v) * 4;
                put(to, e[0], e[1], e[2], e[3]);
            } else {
                const auto g = uint8_t(v * scale);
                put(to, g, g, g, hasKey_ && v == key_[0] ? 0 : 255);
            }
        }
        return;
    }
    const size_t bytes = depth_ / 8;  // of a sample; at 16 bits the high byte is kept
    auto sample = [&](const uint8_t* s) -> uint16_t {
        return bytes == 2 ? bigEndian16(s) : uint16_t(s[0]);
    };
    const size_t pixelBytes = bitsPerPixel_ / 8;
    for (uint32_t i = 0; i < pixels; ++i) {
        const uint8_t* s = raw + size_t(i) * pixelBytes;
        switch (colour_) {
            case 0: {
                const uint16_t g = sample(s);
                put(to, s[0], s[0], s[0], hasKey_ && g == key_[0] ? 0 : 255);
                break;
            }
            case 2: {
                const uint16_t r = sample(s), g = sample(s + bytes), b = sample(s + 2 * bytes);
                const bool keyed = hasKey_ && r == key_[0] && g == key_[1] && b == key_[2];
                put(to, s[0], s[bytes], s[2 * bytes], keyed ? 0 : 255);
                break;
            }
            case 3: {
                const uint8_t* e = palette_ + size_t(s[0]) * 4;
                put(to, e[0], e[1], e[2], e[3]);
                break;
            }
            case 4:
                put(to, s[0], s[0], s[0], s[bytes]);
                break;
            default:  // 6
                put(to, s[0], s[bytes], s[2 * bytes], s[3 * bytes]);
                break;
        }
    }
}

bool decodePng(const uint8_t* png, size_t size, PngPicture& out, const char** why) {
    PngRows rows;
    const char* reason = nullptr;
    if (!rows.open(png, size)) {
        reason = rows.error();
    } else if (!withinPixelBudget(int(rows.width()), int(rows.height()))) {
        reason = "more pixels than a picture may have";
    } else {
        const uint32_t w = rows.width(), h = rows.height(), channels = rows.bytesPerPixel();
        std::vector<uint8_t> pixels(size_t(w) * h * channels);
        if (rows.read(pixels.data(), h) != h) {
            reason = rows.error();
        } else {
            out.width = w;
            out.height = h;
            out.hasAlpha = rows.hasAlpha();
            if (channels == 4) {
                out.rgba = std::move(pixels);
            } else {
                out.rgba.resize(size_t(w) * h * 4);
                for (size_t i = 0, j = 0; i < pixels.size(); i += 3, j += 4) {
                    std::memcpy(&out.rgba[j], &pixels[i], 3);
                    out.rgba[j + 3] = 255;
                }
            }
            return true;
        }
    }
    if (why) *why = reason;
    return false;
}

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    put32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put32(out, uint32_t(crc32(0L, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> encodePng(const uint8_t* rgba, uint32_t width, uint32_t height) {
    if (!rgba || width == 0 || height == 0 || width > PngRows::kMaxSide ||
        height > PngRows::kMaxSide)
        return {};
    const size_t count = size_t(width) * height;
    bool opaque = true;
    for (size_t i = 0; i < count && opaque; ++i) opaque = rgba[i * 4 + 3] == 255;
    const size_t channels = opaque ? 3 : 4, stride = size_t(width) * channels;

    // Each row filtered with "up" (a screenshot's rows are much like the row above them).
    std::vector<uint8_t> rows((1 + stride) * height);
    std::vector<uint8_t> line(stride), above(stride, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* from = rgba + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x)
            std::memcpy(&line[x * channels], from + size_t(x) * 4, channels);
        uint8_t* to = &rows[y * (1 + stride)];
        to[0] = 2;
        for (size_t i = 0; i < stride; ++i) to[1 + i] = uint8_t(line[i] - above[i]);
        std::swap(line, above);
    }
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 6) != Z_OK)
        return {};

    std::vector<uint8_t> png(kSignature, kSignature + sizeof kSignature);
    std::vector<uint8_t> header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8, uint8_t(opaque ? 2 : 6), 0, 0, 0});
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", packed.data(), packedSize);
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace bw
