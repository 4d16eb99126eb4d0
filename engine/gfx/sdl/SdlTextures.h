#pragma once
// Pixels of engine pictures for SDL renderers. A picture may be drawn by more than one renderer
// (the window's, and the software renderer of a screenshot), so each picture keeps one SDL
// texture per renderer, made on first use: file pictures are decoded by the engine's PNG reader
// (gfx/PngRows) a band of rows at a time (pictures of one file, such as the frames of an atlas
// page, share one decoded texture), in-memory PNGs likewise, text and other run-time pictures
// upload the surface they hold. The SDL headers stay in the .cpp.

#include <cstdint>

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
/// The format in which pixels of a PNG of the usual kind (`fileFormat`: SDL_PIXELFORMAT_RGBA32
/// or SDL_PIXELFORMAT_RGB24) are held on `renderer`, as sdlTextureFor holds them
/// (SDL_PIXELFORMAT_UNKNOWN when the renderer takes neither).
uint32_t sdlPictureFormat(SDL_Renderer* renderer, uint32_t fileFormat);
/// Gives `picture` (and every picture of its file) `texture` for `renderer`: its pixels, made
/// as sdlTextureFor would make them. False, with the texture left to the caller, when the
/// picture has one already.
bool adoptSdlTexture(SDL_Renderer* renderer, Texture2D* picture, SDL_Texture* texture, bool opaque);

}  // namespace bw
