#include "gfx/TextureCache.h"

#include <cstdio>

#include "platform/FileUtils.h"

namespace bw {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) return nullptr;
    // Only the header is needed to know the size; the backend decodes the pixels on first draw.
    uint8_t header[32] = {};
    size_t got = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        got = std::fread(header, 1, sizeof header, f);
        std::fclose(f);
    }
    int w = 0, h = 0;
    if (!readPngSize(header, got, w, h)) return nullptr;
    auto* texture = new Texture2D();
    texture->name_ = file;
    texture->path_ = path;
    texture->sourceRect_ = Rect(0, 0, float(w), float(h));
    texture->sourceSize_ = Size(float(w), float(h));
    textures_[file] = texture;
    texture->release();  // the map's RefPtr holds it
    return texture;
}

Texture2D* TextureCache::addImageFromPngData(const std::string& key,
                                             const std::vector<uint8_t>& png) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    int w = 0, h = 0;
    if (!readPngSize(png.data(), png.size(), w, h)) return nullptr;
    auto* texture = new Texture2D();
    texture->name_ = key;
    texture->encoded_ = png;
    texture->sourceRect_ = Rect(0, 0, float(w), float(h));
    texture->sourceSize_ = Size(float(w), float(h));
    textures_[key] = texture;
    texture->release();
    return texture;
}

Texture2D* TextureCache::addAtlasFrame(const std::string& name, const std::string& pagePath,
                                       const Rect& rect, Size pageSize) {
    auto* texture = new Texture2D();
    texture->name_ = name;
    texture->path_ = pagePath;
    texture->sourceRect_ = rect;
    texture->sourceSize_ = pageSize;
    textures_[name] = texture;
    texture->release();
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace bw
