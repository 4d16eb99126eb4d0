#pragma once
// The game's one PNG decoder, on the desktop and on the phone. It reads the rows of a PNG a band
// at a time, so that a big picture can go to its texture without its whole decoded image in
// memory beside it (an atlas page is 4 to 12 MB decoded, its file a tenth of that).
//
// It takes every kind of PNG: grey, grey and alpha, RGB, RGBA and palette pictures, at every bit
// depth the format allows (1, 2, 4, 8 and 16), with or without a transparent colour or palette
// alpha (tRNS), plain or interlaced (Adam7). Rows come out as 8-bit RGB when the picture has no
// transparency at all, else as 8-bit RGBA (16-bit samples keep their high byte, grey is spread
// to the three colours, a palette is looked up). An interlaced picture is gathered whole at the
// first read, from what its image stream really holds.
//
// A broken file (a chunk running past the end, a wrong checksum, a missing or bad palette, a
// short or corrupt image stream, an unknown row filter) is refused or reported as failed, with
// a few words of why, in time bounded by the file's size and the picture's, and never read
// past its end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bw {

class PngRows {
public:
    /// The widest and tallest picture taken.
    static constexpr uint32_t kMaxSide = 16384;

    PngRows();
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    /// Reads the header of the `size` bytes at `png`, which must stay alive while rows are
    /// read. False when they are not a PNG, or its header is broken (error() says why).
    bool open(const uint8_t* png, size_t size);
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    /// 3 (RGB, no transparency anywhere) or 4 (RGBA) bytes a pixel.
    uint32_t bytesPerPixel() const { return channels_; }
    bool hasAlpha() const { return channels_ == 4; }
    /// Decodes up to `rows` more rows into `out`, width() * bytesPerPixel() bytes each, one
    /// after another. Returns how many: fewer than asked only after the last row, and 0 once
    /// failed() (a broken file; what was decoded before it is not to be shown).
    uint32_t read(uint8_t* out, uint32_t rows);
    bool failed() const { return failed_; }
    /// Why open() said no or reading failed, in a few words; "" when neither.
    const char* error() const { return error_; }

private:
    struct Inflater;
    struct Pass {
        uint32_t x0, y0, dx, dy, width, height;
    };

    bool fail(const char* why);
    bool readRawRow(size_t stride);
    bool nextImageChunk();
    bool unfilter(size_t stride);
    bool gatherInterlaced();
    void convert(const uint8_t* raw, uint32_t pixels, uint8_t* out, uint32_t step) const;
    size_t rawStride(uint32_t pixels) const;

    const uint8_t* png_ = nullptr;
    size_t size_ = 0;
    size_t next_ = 0;  // offset of the chunk after the image data being inflated
    uint32_t width_ = 0, height_ = 0, channels_ = 0, rowsRead_ = 0;
    uint8_t depth_ = 0, colour_ = 0;
    uint32_t bitsPerPixel_ = 0;  // of the file's samples
    bool interlaced_ = false, gathered_ = false;
    bool failed_ = false;
    const char* error_ = "";
    // A transparent colour (grey, or red, green and blue), compared at the file's depth.
    bool hasKey_ = false;
    uint16_t key_[3] = {0, 0, 0};
    uint8_t palette_[256 * 4] = {};  // RGBA; entries past the file's are opaque black
    std::unique_ptr<Inflater> inflater_;
    std::vector<uint8_t> row_, previous_;  // filter byte and bytes of this row; the row above
    // An interlaced picture: each pass's rows, unfiltered, one after another.
    std::vector<Pass> passes_;
    std::vector<std::vector<uint8_t>> passRows_;
};

/// A whole picture decoded by PngRows: width * height RGBA pixels, 4 bytes each.
struct PngPicture {
    uint32_t width = 0, height = 0;
    bool hasAlpha = false;  // some pixel may be transparent
    std::vector<uint8_t> rgba;
};

/// Decodes the `size` bytes at `png` whole, as RGBA. False (and `why` set, when given) for a
/// broken file or one of more than kMaxPicturePixels pixels.
bool decodePng(const uint8_t* png, size_t size, PngPicture& out, const char** why = nullptr);

/// Encodes `width` x `height` RGBA pixels (4 bytes each, rows one after another) as a PNG:
/// 8-bit RGBA, or RGB when every pixel is opaque. Empty when the size is not a picture's.
std::vector<uint8_t> encodePng(const uint8_t* rgba, uint32_t width, uint32_t height);

}  // namespace bw
