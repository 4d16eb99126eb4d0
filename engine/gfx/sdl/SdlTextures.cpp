#include "gfx/sdl/SdlTextures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "gfx/Texture2D.h"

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

// A surface whose every pixel is opaque: no alpha channel, no colour key, no palette (whose
// entries could be transparent).
bool isOpaque(SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    return !SDL_ISPIXELFORMAT_ALPHA(format) && !SDL_ISPIXELFORMAT_INDEXED(format) &&
           !SDL_HasColorKey(surface);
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

SDL_Surface* decode(const SdlPixels& pixels, Texture2D* picture) {
    if (!pixels.path.empty()) return IMG_Load(pixels.path.c_str());
    const std::vector<uint8_t>& png = picture->getEncoded();
    if (png.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    return rw ? IMG_Load_RW(rw, 1) : nullptr;
}

}  // namespace

SDL_Texture* sdlTextureFor(SDL_Renderer* renderer, Texture2D* picture) {
    if (!renderer || !picture) return nullptr;
    SdlPixels* pixels = pixelsOf(picture, true);
    if (SDL_Texture* texture = pixels->textureOf(renderer)) return texture;
    // A picture that does not decode is not tried again at every frame, and is said once per
    // file for the life of the process (its pixels' handle may be made again after a scene).
    if (pixels->reportedFailure) return nullptr;
    SDL_Texture* texture = nullptr;
    if (pixels->surface) {
        texture = SDL_CreateTextureFromSurface(renderer, pixels->surface);
    } else if (SDL_Surface* decoded = decode(*pixels, picture)) {
        texture = SDL_CreateTextureFromSurface(renderer, decoded);
        pixels->opaque = isOpaque(decoded);
        SDL_FreeSurface(decoded);
    } else if (!pixels->path.empty() || !picture->getEncoded().empty()) {
        static std::set<std::string> reported;
        if (reported.insert(picture->getName()).second)
            platformLog(LogLevel::Warn, "render", "cannot decode %s: %s",
                        picture->getName().c_str(), IMG_GetError());
        pixels->reportedFailure = true;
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

}  // namespace bw
