#include "gfx/sdl/SdlTextures.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "gfx/PngRows.h"
#include "gfx/Texture2D.h"
#include "platform/FileUtils.h"

namespace bw {
namespace {

// What the backend keeps for one picture (or one shared file).
struct SdlPixels {
    std::string path;                // file to decode ("" for in-memory and run-time pictures)
    SDL_Surface* surface = nullptr;  // pixels of a run-time picture
    bool reportedFailure = false;
    bool opaque = false;  // decoded pixels without any transparency
    std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> textures;
    // What a cached picture's target holds, per renderer (see sdlTargetVersion).
    std::vector<std::pair<SDL_Renderer*, uint64_t>> versions;

    SdlPixels();
    ~SdlPixels();
    SDL_Texture* textureOf(SDL_Renderer* renderer) const {
        for (auto& [r, t] : textures)
            if (r == renderer) return t;
        return nullptr;
    }
};

// Every live SdlPixels, so a renderer about to go can take its textures with it. Never
// destroyed: pictures of the static texture cache outlive every other static.
std::set<SdlPixels*>& registry() {
    static auto* all = new std::set<SdlPixels*>();
    return *all;
}

SdlPixels::SdlPixels() {
    registry().insert(this);
}

// Textures destroyed so far because their pictures' pixels went.
uint64_t& destroyedTextures() {
    static uint64_t count = 0;
    return count;
}

SdlPixels::~SdlPixels() {
    registry().erase(this);
    for (auto& [renderer, texture] : textures) SDL_DestroyTexture(texture);
    destroyedTextures() += textures.size();
    if (surface) SDL_FreeSurface(surface);
}

// Pictures of one file share their pixels; the map only watches, the pictures own.
std::map<std::string, std::weak_ptr<SdlPixels>>& byPath() {
    static auto* files = new std::map<std::string, std::weak_ptr<SdlPixels>>();
    return *files;
}

SdlPixels* pixelsOf(Texture2D* picture, bool create) {
    if (!picture->getPath().empty()) {
        if (picture->sharedBackendHandle)
            return static_cast<SdlPixels*>(picture->sharedBackendHandle.get());
        if (!create) return nullptr;
        std::weak_ptr<SdlPixels>& slot = byPath()[picture->getPath()];
        std::shared_ptr<SdlPixels> pixels = slot.lock();
        if (!pixels) {
            pixels = std::make_shared<SdlPixels>();
            pixels->path = picture->getPath();
            slot = pixels;
        }
        picture->sharedBackendHandle = pixels;
        return pixels.get();
    }
    if (!picture->backendHandle && create) {
        picture->backendHandle = new SdlPixels();
        picture->backendRelease = [](void* handle) { delete static_cast<SdlPixels*>(handle); };
    }
    return static_cast<SdlPixels*>(picture->backendHandle);
}

// The texture format SDL_CreateTextureFromSurface picks on `renderer` for pixels of `format`,
// found once by asking it with one pixel, so that a picture uploaded in bands is held as it
// would have been uploaded whole.
std::map<std::pair<SDL_Renderer*, Uint32>, Uint32>& textureFormats() {
    static auto* known = new std::map<std::pair<SDL_Renderer*, Uint32>, Uint32>();
    return *known;
}

Uint32 textureFormatFor(SDL_Renderer* renderer, Uint32 format) {
    auto [it, added] =
        textureFormats().emplace(std::make_pair(renderer, format), SDL_PIXELFORMAT_UNKNOWN);
    if (!added) return it->second;
    if (SDL_Surface* one = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, format)) {
        if (SDL_Texture* probe = SDL_CreateTextureFromSurface(renderer, one)) {
            SDL_QueryTexture(probe, &it->second, nullptr, nullptr, nullptr);
            SDL_DestroyTexture(probe);
        }
        SDL_FreeSurface(one);
    }
    return it->second;
}

// Uploads a PNG a band of rows at a time; nullptr (with SDL's error set) when the file is
// broken. Sets the pixels' opacity.
SDL_Texture* uploadInBands(SDL_Renderer* renderer, const std::vector<uint8_t>& png, bool& opaque) {
    SdlPictureBands bands;
    if (!bands.open(renderer, png.data(), png.size())) {
        SDL_SetError("%s", bands.error());
        return nullptr;
    }
    SDL_Texture* texture = bands.makeTexture(renderer);
    if (!texture) return nullptr;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < bands.height();) {
        const int n = bands.next(pixels);
        if (n <= 0 || !bands.upload(texture, y, n, pixels.data())) {
            SDL_DestroyTexture(texture);
            SDL_SetError("%s", bands.failed() ? bands.error() : "the pixels do not upload");
            return nullptr;
        }
        y += n;
    }
    opaque = bands.opaque();
    return texture;
}

// The picture's pixels as a texture for `renderer`, decoded by the game's own PNG reader.
SDL_Texture* decodeAndUpload(SDL_Renderer* renderer, SdlPixels& pixels, Texture2D* picture) {
    std::vector<uint8_t> file;
    if (!pixels.path.empty()) {
        file = FileUtils::getInstance()->getDataFromFullPath(pixels.path);
        if (file.empty()) {
            SDL_SetError("the file cannot be read");
            return nullptr;
        }
    }
    const std::vector<uint8_t>& png = pixels.path.empty() ? picture->getEncoded() : file;
    if (png.empty()) return nullptr;
    return uploadInBands(renderer, png, pixels.opaque);
}

}  // namespace

SDL_Texture* sdlTextureFor(SDL_Renderer* renderer, Texture2D* picture) {
    if (!renderer || !picture) return nullptr;
    SdlPixels* pixels = pixelsOf(picture, true);
    if (SDL_Texture* texture = pixels->textureOf(renderer)) return texture;
    // A picture that does not decode is not tried again at every frame, and is said once per
    // file while the files stay the same (its pixels' handle may be made again after a scene);
    // a game started again in the same process says it again.
    if (pixels->reportedFailure) return nullptr;
    SDL_Texture* texture = nullptr;
    if (pixels->surface) {
        texture = SDL_CreateTextureFromSurface(renderer, pixels->surface);
    } else {
        texture = decodeAndUpload(renderer, *pixels, picture);
        if (!texture && (!pixels->path.empty() || !picture->getEncoded().empty())) {
            static std::set<std::string> reported;
            static uint64_t reportedFor = 0;
            const uint64_t files = FileUtils::getInstance()->getFilesVersion();
            if (reportedFor != files) {
                reported.clear();
                reportedFor = files;
            }
            if (reported.insert(picture->getName()).second)
                platformLog(LogLevel::Warn, "render", "cannot decode %s: %s",
                            picture->getName().c_str(), SDL_GetError());
            pixels->reportedFailure = true;
        }
    }
    if (texture) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        pixels->textures.emplace_back(renderer, texture);
    }
    return texture;
}

SDL_Texture* sdlTargetFor(SDL_Renderer* renderer, Texture2D* picture) {
    if (!picture) return nullptr;
    return sdlTargetFor(renderer, picture, static_cast<int>(picture->getPixelsWide()),
                        static_cast<int>(picture->getPixelsHigh()));
}

SDL_Texture* sdlTargetFor(SDL_Renderer* renderer, Texture2D* picture, int w, int h) {
    if (!renderer || !picture) return nullptr;
    SdlPixels* pixels = pixelsOf(picture, true);
    if (SDL_Texture* texture = pixels->textureOf(renderer)) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        if (tw == w && th == h) return texture;
        // Another size: made again, holding nothing yet.
        SDL_DestroyTexture(texture);
        for (size_t i = 0; i < pixels->textures.size(); ++i)
            if (pixels->textures[i].first == renderer) {
                pixels->textures.erase(pixels->textures.begin() + static_cast<long>(i));
                break;
            }
        setSdlTargetVersion(renderer, picture, 0);
    }
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) {
        platformLog(LogLevel::Warn, "render", "cannot make a %dx%d render target: %s", w, h,
                    SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    pixels->textures.emplace_back(renderer, texture);
    return texture;
}

uint64_t sdlTargetVersion(SDL_Renderer* renderer, Texture2D* picture) {
    SdlPixels* pixels = picture ? pixelsOf(picture, false) : nullptr;
    if (!pixels || !pixels->textureOf(renderer)) return 0;
    for (auto& [r, version] : pixels->versions)
        if (r == renderer) return version;
    return 0;
}

void setSdlTargetVersion(SDL_Renderer* renderer, Texture2D* picture, uint64_t version) {
    SdlPixels* pixels = picture ? pixelsOf(picture, true) : nullptr;
    if (!pixels) return;
    for (auto& [r, held] : pixels->versions)
        if (r == renderer) {
            held = version;
            return;
        }
    pixels->versions.emplace_back(renderer, version);
}

bool sdlPixelsOpaque(Texture2D* picture) {
    SdlPixels* pixels = picture ? pixelsOf(picture, false) : nullptr;
    return pixels && pixels->opaque;
}

void setSdlSurface(Texture2D* picture, SDL_Surface* surface) {
    SdlPixels* pixels = pixelsOf(picture, true);
    for (auto& [renderer, texture] : pixels->textures) SDL_DestroyTexture(texture);
    pixels->textures.clear();
    if (pixels->surface) SDL_FreeSurface(pixels->surface);
    pixels->surface = surface;
}

SDL_Surface* sdlSurfaceOf(Texture2D* picture) {
    SdlPixels* pixels = picture ? pixelsOf(picture, false) : nullptr;
    return pixels ? pixels->surface : nullptr;
}

uint64_t sdlTexturesDestroyed() {
    return destroyedTextures();
}

void forgetSdlRenderer(SDL_Renderer* renderer) {
    auto& formats = textureFormats();
    for (auto it = formats.begin(); it != formats.end();)
        it = it->first.first == renderer ? formats.erase(it) : std::next(it);
    for (SdlPixels* pixels : registry()) {
        auto& held = pixels->versions;
        for (size_t i = 0; i < held.size();) {
            if (held[i].first == renderer)
                held.erase(held.begin() + static_cast<long>(i));
            else
                ++i;
        }
        auto& list = pixels->textures;
        for (size_t i = 0; i < list.size();) {
            if (list[i].first == renderer) {
                SDL_DestroyTexture(list[i].second);
                list.erase(list.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
}

// --- Pictures decoded ahead -------------------------------------------------------------

bool sdlHasTexture(SDL_Renderer* renderer, Texture2D* picture) {
    if (!renderer || !picture) return false;
    SdlPixels* pixels = pixelsOf(picture, true);
    return pixels->textureOf(renderer) != nullptr;
}

bool SdlPictureBands::open(SDL_Renderer* renderer, const uint8_t* png, size_t size) {
    if (!rows_.open(png, size)) return false;
    fileFormat_ = rows_.hasAlpha() ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    format_ = textureFormatFor(renderer, fileFormat_);
    // As SDL_CreateTextureFromSurface holds such pixels on a renderer that takes neither.
    if (format_ == SDL_PIXELFORMAT_UNKNOWN) format_ = SDL_PIXELFORMAT_ARGB8888;
    filePitch_ = width() * int(rows_.bytesPerPixel());
    pitch_ = width() * int(SDL_BYTESPERPIXEL(format_));
    bandRows_ = std::max(1, kBandBytes / std::max(pitch_, 1));
    return true;
}

SDL_Texture* SdlPictureBands::makeTexture(SDL_Renderer* renderer) const {
    return SDL_CreateTexture(renderer, format_, SDL_TEXTUREACCESS_STATIC, width(), height());
}

int SdlPictureBands::next(std::vector<uint8_t>& pixels) {
    const bool same = format_ == fileFormat_;
    std::vector<uint8_t>& read = same ? pixels : read_;
    read.resize(size_t(filePitch_) * size_t(bandRows_));
    const int n = int(rows_.read(read.data(), uint32_t(bandRows_)));
    if (n <= 0) return 0;
    if (same) {
        pixels.resize(size_t(filePitch_) * size_t(n));
        return n;
    }
    pixels.resize(size_t(pitch_) * size_t(n));
    if (SDL_ConvertPixels(width(), n, fileFormat_, read.data(), filePitch_, format_, pixels.data(),
                          pitch_) != 0)
        return 0;
    return n;
}

bool SdlPictureBands::upload(SDL_Texture* texture, int y, int rows, const uint8_t* pixels) const {
    const SDL_Rect rect{0, y, width(), rows};
    return SDL_UpdateTexture(texture, &rect, pixels, pitch_) == 0;
}

bool adoptSdlTexture(SDL_Renderer* renderer, Texture2D* picture, SDL_Texture* texture,
                     bool opaque) {
    if (!renderer || !picture || !texture) return false;
    SdlPixels* pixels = pixelsOf(picture, true);
    if (pixels->textureOf(renderer)) return false;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    pixels->opaque = opaque;
    pixels->textures.emplace_back(renderer, texture);
    return true;
}

}  // namespace bw
