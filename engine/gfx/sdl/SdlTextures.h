#pragma once
// Pixels of engine pictures for SDL renderers. A picture may be drawn by more than one renderer
// (the window's, and the software renderer of a screenshot), so each picture keeps one SDL
// texture per renderer, made on first use: file pictures are decoded by the engine's PNG reader
// (gfx/PngRows) a band of rows at a time (pictures of one file, such as the frames of an atlas
// page, share one decoded texture), in-memory PNGs likewise, text and other run-time pictures
// upload the surface they hold. The SDL headers stay in the .cpp.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/PngRows.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace bw {

class Texture2D;

/// The texture of `picture` for `renderer`, decoded or uploaded on first use; nullptr when the
/// picture has no pixels (a file that does not decode, a render target never drawn into).
SDL_Texture* sdlTextureFor(SDL_Renderer* renderer, Texture2D* picture);
/// A render-target texture of the picture's size for `renderer` (made on first use).
SDL_Texture* sdlTargetFor(SDL_Renderer* renderer, Texture2D* picture);
/// A render-target texture of w x h pixels for `renderer`, made again (holding nothing, version
/// 0) when the one it had is of another size.
SDL_Texture* sdlTargetFor(SDL_Renderer* renderer, Texture2D* picture, int w, int h);
/// Which drawing a cached picture's target holds for `renderer` (0: none yet, or the target
/// was made again), as set by setSdlTargetVersion after drawing into it.
uint64_t sdlTargetVersion(SDL_Renderer* renderer, Texture2D* picture);
void setSdlTargetVersion(SDL_Renderer* renderer, Texture2D* picture, uint64_t version);
/// Whether the picture's decoded pixels are all opaque (false until it is first decoded).
bool sdlPixelsOpaque(Texture2D* picture);
/// Gives a run-time picture its pixels; the picture takes the surface over.
void setSdlSurface(Texture2D* picture, SDL_Surface* surface);
/// The surface a run-time picture holds (nullptr for file pictures).
SDL_Surface* sdlSurfaceOf(Texture2D* picture);
/// How many textures have been destroyed so far because their pictures' pixels went (any
/// renderer's).
uint64_t sdlTexturesDestroyed();
/// Destroys every texture made for `renderer`; call it before destroying the renderer.
void forgetSdlRenderer(SDL_Renderer* renderer);

// --- Pictures decoded ahead (SdlPrefetch) -------------------------------------------------

/// Whether `picture` has its texture for `renderer` already (nothing is decoded to find out).
bool sdlHasTexture(SDL_Renderer* renderer, Texture2D* picture);
/// A PNG read a band of rows at a time into the pixels its texture holds on a renderer,
/// converted as SDL_CreateTextureFromSurface would convert the whole picture: the one way a file
/// picture goes to its texture, decoded when drawn or ahead. open() and makeTexture() run on the
/// renderer's thread; next() may run on another, the only one then to touch the reader.
class SdlPictureBands {
public:
    /// Pixel bytes of a band at most (one row when a row is wider).
    static constexpr int kBandBytes = 256 << 10;

    /// Reads the header of the `size` bytes at `png`, which stay alive while bands are read,
    /// and finds the format `renderer` holds such pixels in. False when PngRows refuses it.
    bool open(SDL_Renderer* renderer, const uint8_t* png, size_t size);
    /// An empty static texture of the picture's size and format (nullptr when SDL refuses).
    SDL_Texture* makeTexture(SDL_Renderer* renderer) const;
    /// Decodes the rows after the last band into `pixels` (resized to them), in the texture's
    /// format. Returns how many rows: 0 after the last row, or once the file is found broken.
    int next(std::vector<uint8_t>& pixels);
    /// Puts `rows` rows of such pixels into `texture` from row `y`.
    bool upload(SDL_Texture* texture, int y, int rows, const uint8_t* pixels) const;

    int width() const { return int(rows_.width()); }
    int height() const { return int(rows_.height()); }
    bool opaque() const { return !rows_.hasAlpha(); }
    bool failed() const { return rows_.failed(); }
    const char* error() const { return rows_.error(); }

private:
    PngRows rows_;
    uint32_t fileFormat_ = 0, format_ = 0;
    int filePitch_ = 0, pitch_ = 0, bandRows_ = 1;
    std::vector<uint8_t> read_;  // a band as the file holds it, when it is converted
};

/// Gives `picture` (and every picture of its file) `texture` for `renderer`: its pixels, made
/// as sdlTextureFor would make them. False, with the texture left to the caller, when the
/// picture has one already.
bool adoptSdlTexture(SDL_Renderer* renderer, Texture2D* picture, SDL_Texture* texture, bool opaque);

}  // namespace bw
