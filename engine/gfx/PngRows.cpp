#include "gfx/PngRows.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <utility>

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

struct Chunk {
    uint32_t length = 0;
    const uint8_t* type = nullptr;  // 4 letters, the data follows
    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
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

}  // namespace

PngRows::PngRows() = default;
PngRows::~PngRows() = default;

bool PngRows::open(const uint8_t* png, size_t size) {
    inflater_.reset();
    failed_ = false;
    if (!png || size < sizeof kSignature || std::memcmp(png, kSignature, sizeof kSignature) != 0)
        return false;
    Chunk header;
    if (!chunkAt(png, size, sizeof kSignature, header) || !header.is("IHDR") ||
        header.length != 13 || !header.checksumHolds())
        return false;
    const uint8_t* h = header.data();
    const uint32_t width = bigEndian32(h), height = bigEndian32(h + 4);
    const uint8_t depth = h[8], colour = h[9], compression = h[10], filter = h[11],
                  interlace = h[12];
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || depth != 8 ||
        (colour != 2 && colour != 6) || compression != 0 || filter != 0 || interlace != 0)
        return false;

    // Up to the first image data: a transparent colour would need a colour key, so such
    // files are left to the other decoder.
    size_t at = sizeof kSignature + kChunkFrame + header.length;
    for (Chunk chunk;; at += kChunkFrame + chunk.length) {
        if (!chunkAt(png, size, at, chunk) || chunk.is("tRNS") || chunk.is("IEND")) return false;
        if (chunk.is("IDAT")) break;
    }
    auto inflater = std::make_unique<Inflater>();
    if (!inflater->ready) return false;

    png_ = png;
    size_ = size;
    next_ = at;
    width_ = width;
    height_ = height;
    channels_ = colour == 6 ? 4 : 3;
    rowsRead_ = 0;
    row_.assign(1 + size_t(width) * channels_, 0);
    previous_.assign(row_.size(), 0);  // the row above the first is all zeros
    inflater_ = std::move(inflater);
    return true;
}

uint32_t PngRows::read(uint8_t* out, uint32_t rows) {
    if (failed_ || !inflater_) return 0;
    const size_t stride = row_.size() - 1;
    uint32_t done = 0;
    for (; done < rows && rowsRead_ < height_; ++done, ++rowsRead_) {
        if (!readRow()) {
            failed_ = true;
            return 0;
        }
        std::memcpy(out + done * stride, row_.data() + 1, stride);
        std::swap(row_, previous_);  // this row is the one above the next
    }
    return done;
}

// The image stream runs on in the next chunk, which must be image data with a good checksum.
bool PngRows::nextImageChunk() {
    Chunk chunk;
    if (!chunkAt(png_, size_, next_, chunk) || !chunk.is("IDAT") || !chunk.checksumHolds())
        return false;
    inflater_->stream.next_in = const_cast<Bytef*>(chunk.data());  // zlib never writes to it
    inflater_->stream.avail_in = chunk.length;
    next_ += kChunkFrame + chunk.length;
    return true;
}

// Inflates the next row (its filter byte and pixels) and undoes its filter.
bool PngRows::readRow() {
    z_stream& z = inflater_->stream;
    z.next_out = row_.data();
    z.avail_out = uInt(row_.size());
    while (z.avail_out > 0) {
        if (inflater_->ended) return false;  // the stream ended before the picture did
        if (z.avail_in == 0 && !nextImageChunk()) return false;
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            inflater_->ended = true;
        } else if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0)) {
            return false;  // corrupt data (or no way on with input left)
        }
    }
    return unfilter();
}

bool PngRows::unfilter() {
    uint8_t* row = row_.data() + 1;
    const uint8_t* above = previous_.data() + 1;
    const size_t n = row_.size() - 1, left = channels_;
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
            return false;
    }
}

}  // namespace bw
