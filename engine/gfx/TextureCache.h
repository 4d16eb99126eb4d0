#pragma once
// Pictures are loaded once and shared: the cache maps a file name to its Texture2D.

#include <map>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "gfx/Texture2D.h"

namespace bw {

class TextureCache {
public:
    static TextureCache* getInstance();

    /// The picture for `file` (found through the file search paths), loaded on first use;
    /// nullptr when there is no such readable PNG.
    Texture2D* addImage(const std::string& file);
    /// Registers a picture from PNG bytes under `key`; nullptr when the bytes are not a PNG.
    Texture2D* addImageFromPngData(const std::string& key, const std::vector<uint8_t>& png);
    /// Registers a picture that is a rectangle (pixels, origin top-left) of an atlas page
    /// file; later addImage(name) calls return it.
    Texture2D* addAtlasFrame(const std::string& name, const std::string& pagePath,
                             const Rect& rect, Size pageSize);
    Texture2D* getTextureForKey(const std::string& key) const;
    /// Drops every picture (the backend's textures go with them).
    void removeAllTextures();
    size_t count() const { return textures_.size(); }

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace bw
