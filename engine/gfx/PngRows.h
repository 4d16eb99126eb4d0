#pragma once
// Reads the rows of a PNG a band at a time, so that a big picture can go to its texture without
// its whole decoded image in memory beside it (an atlas page is 4 to 12 MB decoded, its file a
// tenth of that). It takes the kind of PNG the game's pictures are: 8 bits a channel, RGB or
// RGBA, not interlaced, no transparent colour. For any other kind open() says no, and the caller
// decodes the whole file another way. A broken file (a chunk running past the end, a wrong
// checksum, a short or corrupt image stream, an unknown row filter) is reported as failed and
// never read past its end.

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
    /// read. False when they are not a PNG of the kind taken, or its header is broken.
    bool open(const uint8_t* png, size_t size);
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    /// 3 (RGB) or 4 (RGBA) bytes a pixel, in the file's order.
    uint32_t bytesPerPixel() const { return channels_; }
    bool hasAlpha() const { return channels_ == 4; }
    /// Decodes up to `rows` more rows into `out`, width() * bytesPerPixel() bytes each, one
    /// after another. Returns how many: fewer than asked only after the last row, and 0 once
    /// failed() (a broken file; what was decoded before it is not to be shown).
    uint32_t read(uint8_t* out, uint32_t rows);
    bool failed() const { return failed_; }

private:
    struct Inflater;

    bool readRow();
    bool nextImageChunk();
    bool unfilter();

    const uint8_t* png_ = nullptr;
    size_t size_ = 0;
    size_t next_ = 0;  // offset of the chunk after the image data being inflated
    uint32_t width_ = 0, height_ = 0, channels_ = 0, rowsRead_ = 0;
    bool failed_ = false;
    std::unique_ptr<Inflater> inflater_;
    std::vector<uint8_t> row_, previous_;  // filter byte and pixels of this row; the last row
};

}  // namespace bw
