#include "gfx/TextureCache.h"

#include <string>
#include <vector>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace bw {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

namespace {

// Width and height from the PNG header of the file at `path`; false when it is no PNG.
bool pngFileSize(const std::string& path, int& w, int& h) {
    std::vector<uint8_t> header = FileUtils::getInstance()->getDataFromFullPath(path, 32);
    return readPngSize(header.data(), header.size(), w, h);
}

const char kAtlasFolder[] = "atlas/";
// Where addLooseImage keeps a picture's own file beside its atlas frame (no file name has it).
const char kLooseKey[] = "loose:";

std::string tooLarge(int w, int h) {
    return "declares " + std::to_string(w) + "x" + std::to_string(h) +
           " pixels, more than a picture may have (4096x4096): not decoded";
}

}  // namespace

bool TextureCache::holdsCurrentFiles() const {
    return filesVersion_ == FileUtils::getInstance()->getFilesVersion();
}

void TextureCache::followFiles() {
    if (holdsCurrentFiles()) return;
    removeAllTextures();
    filesVersion_ = FileUtils::getInstance()->getFilesVersion();
}

void TextureCache::loadAtlasIndex() {
    if (atlasRead_) return;
    atlasRead_ = true;
    FileUtils* files = FileUtils::getInstance();
    atlasFrames_.clear();
    atlasPages_.clear();
    std::string index = std::string(kAtlasFolder) + "atlas.tsv";
    if (!files->isFileExist(index)) return;  // no atlas: every picture is its own file
    for (auto& [name, frame] : parseAtlasIndex(files->getStringFromFile(index))) {
        auto page = atlasPages_.find(frame.page);
        if (page == atlasPages_.end()) {
            int w = 0, h = 0;
            std::string path = files->fullPathForFilename(kAtlasFolder + frame.page);
            if (path.empty() || !pngFileSize(path, w, h)) {
                platformLog(LogLevel::Warn, "textures", "atlas page %s is missing or no PNG",
                            frame.page.c_str());
                w = h = 0;
            } else if (!withinPixelBudget(w, h)) {
                platformLog(LogLevel::Warn, "textures", "atlas page %s %s", frame.page.c_str(),
                            tooLarge(w, h).c_str());
                w = h = 0;
            }
            page = atlasPages_.emplace(frame.page, Size(float(w), float(h))).first;
        }
        const Size& size = page->second;
        // A frame outside its page (or on a missing page) is ignored: the loose file is used.
        if (frame.rect.getMaxX() > size.width || frame.rect.getMaxY() > size.height) continue;
        atlasFrames_.emplace(name, frame);
    }
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) return nullptr;
    followFiles();
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    loadAtlasIndex();
    auto frame = atlasFrames_.find(file);
    if (frame != atlasFrames_.end()) {
        std::string path =
            FileUtils::getInstance()->fullPathForFilename(kAtlasFolder + frame->second.page);
        return addAtlasFrame(file, path, frame->second.rect, atlasPages_[frame->second.page]);
    }
    return addFile(file, file);
}

Texture2D* TextureCache::addLooseImage(const std::string& file) {
    if (file.empty()) return nullptr;
    followFiles();
    loadAtlasIndex();
    if (atlasFrames_.count(file) == 0) return addImage(file);  // the loose file anyway
    const std::string key = kLooseKey + file;
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    if (FileUtils::getInstance()->fullPathForFilename(file).empty()) return addImage(file);
    if (Texture2D* loose = addFile(key, file)) return loose;
    return addImage(file);
}

Texture2D* TextureCache::addFile(const std::string& key, const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        warnOnce(file, "not found");
        return nullptr;
    }
    // Only the header is needed to know the size; the backend decodes the pixels on first draw.
    int w = 0, h = 0;
    if (!pngFileSize(path, w, h)) {
        warnOnce(file, "is no PNG");
        return nullptr;
    }
    if (!withinPixelBudget(w, h)) {
        warnOnce(file, tooLarge(w, h).c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->name_ = file;
    texture->path_ = path;
    texture->sourceRect_ = Rect(0, 0, float(w), float(h));
    texture->sourceSize_ = Size(float(w), float(h));
    textures_[key] = texture;
    texture->release();  // the map's RefPtr holds it
    return texture;
}

Texture2D* TextureCache::addImageFromPngData(const std::string& key,
                                             const std::vector<uint8_t>& png) {
    followFiles();
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    int w = 0, h = 0;
    if (!readPngSize(png.data(), png.size(), w, h)) return nullptr;
    if (!withinPixelBudget(w, h)) {
        warnOnce(key, tooLarge(w, h).c_str());
        return nullptr;
    }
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
    followFiles();
    auto* texture = new Texture2D();
    texture->name_ = name;
    texture->path_ = pagePath;
    texture->sourceRect_ = rect;
    texture->sourceSize_ = pageSize;
    texture->page_ = &*pageKeys_.insert(pagePath).first;
    textures_[name] = texture;
    texture->release();
    return texture;
}

void TextureCache::warnOnce(const std::string& file, const char* what) {
    if (reported_.insert(file).second)
        platformLog(LogLevel::Warn, "textures", "picture %s %s", file.c_str(), what);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    if (!holdsCurrentFiles()) return nullptr;  // what it holds goes at the next addition
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::releaseUnusedPixels() {
    for (auto& [name, texture] : textures_) {
        if (texture->getReferenceCount() != 1) continue;  // a node still shows it
        // Frames of one atlas page share the page's pixels: they go with the last frame.
        texture->sharedBackendHandle.reset();
        if (texture->backendHandle && texture->backendRelease) {
            texture->backendRelease(texture->backendHandle);
            texture->backendHandle = nullptr;
        }
    }
}

size_t TextureCache::count() const {
    return holdsCurrentFiles() ? textures_.size() : 0;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    atlasRead_ = false;  // read the index again on next use: it may have changed
    reported_.clear();
}

}  // namespace bw
