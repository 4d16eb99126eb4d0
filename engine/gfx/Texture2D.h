#pragma once
// A picture known by name: its size in pixels (1 pixel = 1 canvas point) and where its pixels
// come from (a file, PNG bytes in memory, or a rectangle of an atlas page). Pixels are decoded
// by the drawing backend the first time the picture is drawn; headless runs only read the
// size from the PNG header, so hit areas are right without a display.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace bw {

class Texture2D : public Ref {
public:
    /// The name the game asked for ("Tap.png"), or the key of an in-memory picture.
    const std::string& getName() const { return name_; }
    /// Full path of the file holding the pixels ("" for in-memory pictures).
    const std::string& getPath() const { return path_; }
    /// Encoded PNG bytes of an in-memory picture (empty for file pictures).
    const std::vector<uint8_t>& getEncoded() const { return encoded_; }
    /// The picture's rectangle inside its source image, in pixels, origin top-left.
    const Rect& getSourceRect() const { return sourceRect_; }
    /// Size of the whole source image in pixels.
    Size getSourceSize() const { return sourceSize_; }
    /// The picture's edges as fractions (0..1) of its source image: left, right, top, bottom.
    struct Coordinates {
        float u0, u1, v0, v1;
    };
    /// Worked out once: every sprite of the picture asks for them every frame.
    const Coordinates& getTextureCoordinates() const {
        if (!coordinatesKnown_) {
            coordinates_ = {sourceRect_.origin.x / sourceSize_.width,
                            (sourceRect_.origin.x + sourceRect_.size.width) / sourceSize_.width,
                            sourceRect_.origin.y / sourceSize_.height,
                            (sourceRect_.origin.y + sourceRect_.size.height) / sourceSize_.height};
            coordinatesKnown_ = true;
        }
        return coordinates_;
    }
    /// Size of the picture in pixels (= canvas points).
    Size getContentSize() const { return sourceRect_.size; }
    float getPixelsWide() const { return sourceRect_.size.width; }
    float getPixelsHigh() const { return sourceRect_.size.height; }
    /// What quads must share to be drawn in one call: the atlas page of an atlas frame (every
    /// frame of one page gives the same key), else the picture itself.
    const void* batchKey() const { return page_ ? page_ : this; }

    /// Slot for the drawing backend's own texture object, released with the picture.
    void* backendHandle = nullptr;
    std::function<void(void*)> backendRelease;
    /// Backend handle shared by every picture of one atlas page.
    std::shared_ptr<void> sharedBackendHandle;

    ~Texture2D() override;

    /// A picture made at run time (text, render targets) of `size` pixels; its pixels live
    /// only in the backend handle. `drawnOnce`: they are set once and never drawn anew (text).
    static RefPtr<Texture2D> createRuntime(const std::string& name, Size size,
                                           bool drawnOnce = false);
    /// Whether its pixels may be drawn anew while it stays the same picture (a render
    /// target), where a file's, PNG bytes' or a text's pixels never change.
    bool pixelsMayChange() const { return pixelsMayChange_; }

private:
    friend class TextureCache;
    Texture2D() = default;
    std::string name_, path_;
    std::vector<uint8_t> encoded_;
    Rect sourceRect_;
    Size sourceSize_;
    const void* page_ = nullptr;  // identity of the atlas page (owned by the cache)
    mutable Coordinates coordinates_{};
    mutable bool coordinatesKnown_ = false;
    bool pixelsMayChange_ = false;
};

/// Reads width and height from a PNG header; false when the bytes are not a PNG.
bool readPngSize(const uint8_t* data, size_t size, int& width, int& height);

/// The most pixels a picture may have to be decoded: 4096 x 4096, 64 MiB of decoded colour.
/// The game's largest picture (an atlas page) has about 4.2 million; a small file can declare
/// far more (a 16384 x 16384 header decodes to a gibibyte), so the header is checked first.
constexpr long long kMaxPicturePixels = 4096LL * 4096;
/// True when a width x height picture is within kMaxPicturePixels.
inline bool withinPixelBudget(int width, int height) {
    return width > 0 && height > 0 && (long long)width * height <= kMaxPicturePixels;
}

}  // namespace bw
