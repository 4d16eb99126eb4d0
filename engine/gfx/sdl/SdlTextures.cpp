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
    std::vector<std::pair<SDL_Renderer*, SDL_Texture*>> textures;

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

SdlPixels::SdlPixels() { registry().insert(this); }

SdlPixels::~SdlPixels() {
    registry().erase(this);
    for (auto& [renderer, texture] : textures) SDL_DestroyTexture(texture);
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
    if (!renderer || !picture) return nullptr;
    SdlPixels* pixels = pixelsOf(picture, true);
    if (SDL_Texture* texture = pixels->textureOf(renderer)) return texture;
    int w = static_cast<int>(picture->getPixelsWide()), h = static_cast<int>(picture->getPixelsHigh());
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

void forgetSdlRenderer(SDL_Renderer* renderer) {
    for (SdlPixels* pixels : registry()) {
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
