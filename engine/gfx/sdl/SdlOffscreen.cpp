#include "gfx/sdl/SdlOffscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include "base/Log.h"
#include "gfx/RenderBackend.h"
#include "gfx/RenderQueue.h"
#include "gfx/Texture2D.h"
#include "gfx/sdl/SdlRenderer.h"

namespace bw {
namespace {

Color4B unpack(uint32_t p) {
    return Color4B(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
}

SDL_Surface* surfaceOf(const PixelPicture& picture) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.argb.data()),
                                              picture.width, picture.height, 32, picture.width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

class SdlOffscreenRenderer : public OffscreenRenderer {
public:
    bool renderToPng(const RenderQueue& queue, int width, int height, Color4B clear,
                     const std::string& path) override {
        PixelPicture picture;
        return drawQueueToPicture(queue, width, height, clear, picture) &&
               savePicturePng(picture, path);
    }
};

}  // namespace

Color4B PixelPicture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
    return unpack(
        argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
}

Color4B PixelPicture::atCanvas(float x, float y) const {
    const Size design = kDesignCanvas;
    return at(static_cast<int>(x * float(width) / design.width),
              static_cast<int>((design.height - y) * float(height) / design.height));
}

bool drawQueueToPicture(const RenderQueue& queue, int width, int height, Color4B clear,
                        PixelPicture& out, FrameStats* stats) {
    if (width <= 0 || height <= 0) return false;
    out.width = width;
    out.height = height;
    out.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    SDL_Surface* surface = surfaceOf(out);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        platformLog(LogLevel::Warn, "render", "no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    {
        SdlRenderer backend(renderer, false);
        SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer);
        backend.draw(queue);
        if (stats) *stats = backend.lastFrameStats();
    }  // the backend lets go of the renderer's textures first
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return true;
}

bool savePicturePng(const PixelPicture& picture, const std::string& path) {
    SDL_Surface* surface = surfaceOf(picture);
    if (!surface) return false;
    bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok)
        platformLog(LogLevel::Warn, "render", "cannot write %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

bool loadPicturePng(const std::string& path, PixelPicture& out) {
    uint8_t head[32] = {};
    size_t got = 0;
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
        got = SDL_RWread(file, head, 1, sizeof head);
        SDL_RWclose(file);
    }
    int w = 0, h = 0;
    if (readPngSize(head, got, w, h) && !withinPixelBudget(w, h)) {
        platformLog(LogLevel::Warn, "render", "%s declares %dx%d pixels: not decoded", path.c_str(),
                    w, h);
        return false;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return false;
    out.width = argb->w;
    out.height = argb->h;
    out.argb.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y)
        SDL_memcpy(out.argb.data() + static_cast<size_t>(y) * static_cast<size_t>(argb->w),
                   static_cast<uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch,
                   static_cast<size_t>(argb->w) * 4);
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return true;
}

bool saveScreenshot(const RenderQueue& queue, const std::string& path, int width, int height) {
    PixelPicture picture;
    return drawQueueToPicture(queue, width, height, Color4B(0, 0, 0, 255), picture) &&
           savePicturePng(picture, path);
}

std::unique_ptr<OffscreenRenderer> createSdlOffscreenRenderer() {
    return std::make_unique<SdlOffscreenRenderer>();
}

}  // namespace bw
