#include "gfx/sdl/SdlOffscreen.h"

#include <SDL.h>

#include "base/Log.h"
#include "gfx/PngRows.h"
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
    if (picture.width <= 0 || picture.height <= 0) return false;
    std::vector<uint8_t> rgba(picture.argb.size() * 4);
    for (size_t i = 0; i < picture.argb.size(); ++i) {
        const Color4B c = unpack(picture.argb[i]);
        rgba[i * 4] = c.r;
        rgba[i * 4 + 1] = c.g;
        rgba[i * 4 + 2] = c.b;
        rgba[i * 4 + 3] = c.a;
    }
    const std::vector<uint8_t> png =
        encodePng(rgba.data(), uint32_t(picture.width), uint32_t(picture.height));
    SDL_RWops* file = png.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "wb");
    bool ok = file && SDL_RWwrite(file, png.data(), 1, png.size()) == png.size();
    if (file) ok = SDL_RWclose(file) == 0 && ok;  // a full disk may show only at the close
    if (!ok)
        platformLog(LogLevel::Warn, "render", "cannot write %s: %s", path.c_str(),
                    png.empty() ? "no picture to write" : SDL_GetError());
    return ok;
}

bool loadPicturePng(const std::string& path, PixelPicture& out) {
    std::vector<uint8_t> file;
    if (SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb")) {
        uint8_t chunk[1 << 16];
        for (size_t got; (got = SDL_RWread(in, chunk, 1, sizeof chunk)) > 0;)
            file.insert(file.end(), chunk, chunk + got);
        SDL_RWclose(in);
    }
    int w = 0, h = 0;
    if (readPngSize(file.data(), file.size(), w, h) && !withinPixelBudget(w, h)) {
        platformLog(LogLevel::Warn, "render", "%s declares %dx%d pixels: not decoded", path.c_str(),
                    w, h);
        return false;
    }
    PngPicture decoded;
    const char* why = nullptr;
    if (!decodePng(file.data(), file.size(), decoded, &why)) {
        if (!file.empty())
            platformLog(LogLevel::Warn, "render", "cannot decode %s: %s", path.c_str(), why);
        return false;
    }
    out.width = int(decoded.width);
    out.height = int(decoded.height);
    out.argb.resize(size_t(decoded.width) * decoded.height);
    for (size_t i = 0; i < out.argb.size(); ++i) {
        const uint8_t* p = &decoded.rgba[i * 4];
        out.argb[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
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
