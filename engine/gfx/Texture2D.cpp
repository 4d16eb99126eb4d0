#include "gfx/Texture2D.h"

#include <cstring>

namespace bw {

Texture2D::~Texture2D() {
    if (backendHandle && backendRelease) backendRelease(backendHandle);
}

RefPtr<Texture2D> Texture2D::createRuntime(const std::string& name, Size size, bool drawnOnce) {
    auto* texture = new Texture2D();
    texture->name_ = name;
    texture->pixelsMayChange_ = !drawnOnce;
    texture->sourceRect_ = Rect(0, 0, size.width, size.height);
    texture->sourceSize_ = size;
    RefPtr<Texture2D> owned(texture);
    texture->release();
    return owned;
}

bool readPngSize(const uint8_t* data, size_t size, int& width, int& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
    if (!data || size < 24 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const uint8_t* p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    uint32_t w = be32(data + 16), h = be32(data + 20);
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace bw
