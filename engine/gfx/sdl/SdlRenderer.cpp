#include "gfx/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "base/Log.h"
#include "gfx/RenderQueue.h"
#include "gfx/StillLayers.h"
#include "gfx/Texture2D.h"
#include "gfx/sdl/SdlPrefetch.h"
#include "gfx/sdl/SdlTextures.h"

namespace bw {
namespace {

SDL_BlendMode premultipliedBlend() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Alpha:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Premultiplied:
            return premultipliedBlend();
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

// The queue's vertices are SDL's (see Vertex), so its arrays go to SDL_RenderGeometry as
// they stand; SDL reads them through its own type.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) &&
                  offsetof(Vertex, x) == offsetof(SDL_Vertex, position) &&
                  offsetof(Vertex, y) == offsetof(SDL_Vertex, position) + sizeof(float) &&
                  offsetof(Vertex, r) == offsetof(SDL_Vertex, color) &&
                  offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord) &&
                  offsetof(Vertex, v) == offsetof(SDL_Vertex, tex_coord) + sizeof(float),
              "the queue's vertex must be laid out as SDL_Vertex");

// SDL's software renderer computes texture positions in 32-bit integers of (texture pixels x
// twice the triangle's area) and overflows on big textured triangles (a full-window picture
// crashes it). Such triangles are cut into smaller ones before they reach it.
const double kSoftwareTriangleLimit = 2.5e8;  // well under 2^31 with SDL's sub-pixel bits

double textureExtent(SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return std::max(1, std::max(w, h));
}

bool tooLargeForSoftware(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                         double extent) {
    double area2 = std::fabs(double(b.position.x - a.position.x) * (c.position.y - a.position.y) -
                             double(c.position.x - a.position.x) * (b.position.y - a.position.y));
    return area2 * extent > kSoftwareTriangleLimit;
}

bool anyTooLargeForSoftware(SDL_Texture* texture, const SDL_Vertex* vertices, const int* indices,
                            uint32_t count) {
    const double extent = textureExtent(texture);
    for (uint32_t i = 0; i + 2 < count; i += 3)
        if (tooLargeForSoftware(vertices[indices[i]], vertices[indices[i + 1]],
                                vertices[indices[i + 2]], extent))
            return true;
    return false;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool present)
    : renderer_(renderer), present_(present) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        software_ =
            (info.flags & SDL_RENDERER_SOFTWARE) != 0 || std::string(info.name) == "software";
        // The OpenGL renderers draw through the current GL context: glFlush hands what SDL
        // has sent so far to the driver (see releaseDestroyedTextures).
        if (std::string(info.name).rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext())
            glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    }
    if (present_) prefetch_ = std::make_unique<SdlPrefetch>(renderer);
}

SdlRenderer::~SdlRenderer() {
    prefetch_.reset();  // its worker stops; a texture it was filling goes
    if (longestGap_ > 0)
        platformLog(LogLevel::Debug, "render", "longest frame gap %.1f ms over %llu presents",
                    longestGap_, presented_);
    if (releaseTarget_) SDL_DestroyTexture(releaseTarget_);
    if (stillPicture_) SDL_DestroyTexture(stillPicture_);
    forgetSdlRenderer(renderer_);
}

// Mesa's software rasteriser, with its worker threads, records each frame into one of a few
// "scenes" and lets go of the textures a scene drew from only when it takes that scene up
// again. The first scene is taken again every frame, but the others only while the first is
// still being drawn (as when a wipe draws into a picture and then the window), so they kept
// the textures of screens long gone (measured in a window: 16 to 30 MB, for the rest of the
// level). So once pictures have gone, the next frame starts with a few clears of a 1 x 1
// target, each handed to the driver at once: each takes the next scene while the one before
// is still being drawn, and the scenes give the memory back. The frame itself is drawn as
// ever. SDL's own software renderer frees textures at once.
void SdlRenderer::releaseDestroyedTextures() {
    if (destroyedSeen_ == sdlTexturesDestroyed()) return;
    destroyedSeen_ = sdlTexturesDestroyed();
    // A texture made later may take a gone one's place: what stood still is looked at anew.
    if (stillLayers_) stillLayers_->reset();
    if (software_) return;
    if (!releaseTarget_)
        releaseTarget_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
    if (!releaseTarget_ || SDL_SetRenderTarget(renderer_, releaseTarget_) != 0) return;
    const int kClears = glFlush_ ? 4 : 1;  // the rasteriser keeps up to 4 scenes
    for (int i = 0; i < kClears; ++i) {
        SDL_RenderClear(renderer_);
        SDL_RenderFlush(renderer_);
        if (glFlush_) glFlush_();
    }
}

// A frame that takes far longer than its 16.7 ms is a hitch a child sees: each is noted in the
// log (the trace keeps it with the game time), the longest at the end.
constexpr double kNotedFrameGapMs = 50;

void SdlRenderer::render(const RenderQueue& queue) {
    if (prefetch_) prefetch_->step();
    releaseDestroyedTextures();
    SDL_SetRenderTarget(renderer_, nullptr);
    drawFrame(queue, true);
    if (present_) {
        SDL_RenderPresent(renderer_);
        ++presented_;
        const uint64_t now = SDL_GetPerformanceCounter();
        if (lastPresent_) {
            const double gap =
                double(now - lastPresent_) * 1000 / double(SDL_GetPerformanceFrequency());
            longestGap_ = std::max(longestGap_, gap);
            if (gap > kNotedFrameGapMs)
                platformLog(LogLevel::Debug, "render", "frame gap %.1f ms", gap);
        }
        lastPresent_ = now;
    }
}

bool SdlRenderer::applyBlend(SDL_Texture* texture, BlendMode mode) {
    SDL_BlendMode sdl = sdlBlend(mode);
    // The software renderer knows only the fixed modes; premultiplied colours then blend as
    // ordinary transparency, which only differs on half-transparent edges.
    if (mode == BlendMode::Premultiplied && !customBlendWorks_) sdl = SDL_BLENDMODE_BLEND;
    int result = texture ? SDL_SetTextureBlendMode(texture, sdl)
                         : SDL_SetRenderDrawBlendMode(renderer_, sdl);
    if (result != 0 && mode == BlendMode::Premultiplied) {
        customBlendWorks_ = false;
        result = texture ? SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND)
                         : SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    return result == 0;
}

// Triangles too large for the software renderer (see kSoftwareTriangleLimit) are cut into four
// at their edge midpoints until they are small enough; colours and texture coordinates are
// linear, so the picture is the same.
void SdlRenderer::splitLargeTriangles(SDL_Texture* texture) {
    const double extent = textureExtent(texture);
    auto tooLarge = [extent](const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
        return tooLargeForSoftware(a, b, c, extent);
    };
    if (!anyTooLargeForSoftware(texture, scratchVertices_.data(), scratchIndices_.data(),
                                uint32_t(scratchIndices_.size())))
        return;
    auto mid = [](const SDL_Vertex& a, const SDL_Vertex& b) {
        SDL_Vertex m;
        m.position = {(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2};
        m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2};
        m.color = {Uint8((a.color.r + b.color.r) / 2), Uint8((a.color.g + b.color.g) / 2),
                   Uint8((a.color.b + b.color.b) / 2), Uint8((a.color.a + b.color.a) / 2)};
        return m;
    };
    // Triangles keep the queue's order (a later one is drawn over an earlier one); the pieces
    // of one triangle never overlap, so their own order does not matter.
    std::vector<int> out;
    std::vector<int> work;
    for (size_t t = 0; t + 2 < scratchIndices_.size(); t += 3) {
        work.assign(scratchIndices_.begin() + long(t), scratchIndices_.begin() + long(t) + 3);
        while (!work.empty()) {
            int c = work.back();
            work.pop_back();
            int b = work.back();
            work.pop_back();
            int a = work.back();
            work.pop_back();
            SDL_Vertex va = scratchVertices_[size_t(a)], vb = scratchVertices_[size_t(b)],
                       vc = scratchVertices_[size_t(c)];
            if (!tooLarge(va, vb, vc)) {
                out.insert(out.end(), {a, b, c});
                continue;
            }
            int ab = int(scratchVertices_.size());
            scratchVertices_.push_back(mid(va, vb));
            scratchVertices_.push_back(mid(vb, vc));
            scratchVertices_.push_back(mid(vc, va));
            int bc = ab + 1, ca = ab + 2;
            work.insert(work.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
        }
    }
    scratchIndices_.swap(out);
}

void SdlRenderer::drawTriangles(const RenderQueue& queue, const DrawCommand& command, uint32_t skip,
                                uint32_t end) {
    end = std::min(end, command.indexCount);
    if (end <= skip) return;
    SDL_Texture* texture = nullptr;
    if (command.texture) {
        texture = sdlTextureFor(renderer_, command.texture);
        if (!texture) return;  // no pixels: nothing to show (never a coloured box)
    }
    const auto* vertices =
        reinterpret_cast<const SDL_Vertex*>(queue.vertices().data() + command.firstVertex);
    BlendMode blend = command.blend;
    // An opaque picture at full opacity blended with ordinary transparency gives its own
    // pixels: copied, the renderer reads nothing of what lies beneath (a full-window
    // background is most of a frame's fill).
    if (blend == BlendMode::Alpha && texture && copiesOpaque_ && sdlPixelsOpaque(command.texture)) {
        const Vertex* v = queue.vertices().data() + command.firstVertex;
        bool full = true;
        for (uint32_t i = 0; i < command.vertexCount && full; ++i) full = v[i].a == 255;
        if (full) {
            blend = BlendMode::None;
            ++stats_.copiedOpaque;
        }
    }
    applyBlend(texture, blend);

    const int* indices = queue.indices().data() + command.firstIndex + skip;
    const uint32_t count = end - skip;
    const float sx = targetW_ / kDesignCanvas.width, sy = targetH_ / kDesignCanvas.height;
    // The software renderer draws a quad that is an axis-aligned rectangle as a copy, and
    // rounds its scaled width as (int)((x1 - x0) * scale) where the scaled corners give
    // (int)(x1 * scale - x0 * scale): scaled by SDL, such pictures could move by a pixel. It
    // gets its corners scaled beforehand, as it always did, and big triangles cut.
    if (software_ && (sx != 1 || sy != 1 ||
                      (texture && anyTooLargeForSoftware(texture, vertices, indices, count)))) {
        drawScaledCopy(texture, vertices, indices, count, sx, sy);
    } else {
        // SDL multiplies each position by the render scale as it takes the vertices in: the
        // same product a copy would make, without the copy.
        SDL_RenderSetScale(renderer_, sx, sy);
        SDL_RenderGeometry(renderer_, texture, vertices, static_cast<int>(command.vertexCount),
                           indices, static_cast<int>(count));
        SDL_RenderSetScale(renderer_, 1, 1);
    }
    ++stats_.drawCalls;
    stats_.triangles += count / 3;
}

// The command's vertices copied with the canvas-to-pixels scale applied, cut where too large.
void SdlRenderer::drawScaledCopy(SDL_Texture* texture, const SDL_Vertex* vertices,
                                 const int* indices, uint32_t count, float sx, float sy) {
    // Only the vertices these triangles use are copied; indices are rebased onto them.
    int lo = indices[0], hi = indices[0];
    for (uint32_t i = 1; i < count; ++i) {
        lo = std::min(lo, indices[i]);
        hi = std::max(hi, indices[i]);
    }
    scratchVertices_.resize(static_cast<size_t>(hi - lo) + 1);
    for (int v = lo; v <= hi; ++v) {
        SDL_Vertex out = vertices[v];
        out.position = {out.position.x * sx, out.position.y * sy};
        scratchVertices_[static_cast<size_t>(v - lo)] = out;
    }
    scratchIndices_.resize(count);
    for (uint32_t i = 0; i < count; ++i) scratchIndices_[i] = indices[i] - lo;
    if (texture) splitLargeTriangles(texture);
    SDL_RenderGeometry(renderer_, texture, scratchVertices_.data(),
                       static_cast<int>(scratchVertices_.size()), scratchIndices_.data(),
                       static_cast<int>(scratchIndices_.size()));
}

void SdlRenderer::measureTarget(SDL_Texture* target) {
    int w = 0, h = 0;
    if (target)
        SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    targetW_ = float(w);
    targetH_ = float(h);
}

// --- What a later opaque picture covers --------------------------------------------------
//
// A frame often starts with things that a full-window opaque picture drawn later hides
// completely (a screen's background over the train game the board keeps behind it). Drawing
// them costs fill for nothing, so each level of the queue (the frame, and each render target
// within it) is searched for its last quad that covers the whole canvas with opaque pixels,
// and the quads before it at that level are not drawn: the picture is the same.

namespace {

bool coversCanvas(const Vertex* v) {
    // Axis-aligned, either winding, every corner at least the canvas's.
    const bool aligned =
        (v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y && v[3].x == v[0].x) ||
        (v[0].x == v[1].x && v[1].y == v[2].y && v[2].x == v[3].x && v[3].y == v[0].y);
    if (!aligned) return false;
    const float x0 = std::min(v[0].x, v[2].x), x1 = std::max(v[0].x, v[2].x);
    const float y0 = std::min(v[0].y, v[2].y), y1 = std::max(v[0].y, v[2].y);
    for (int k = 0; k < 4; ++k)
        if (v[k].a != 255 || v[k].u < 0 || v[k].u > 1 || v[k].v < 0 || v[k].v > 1) return false;
    return x0 <= 0 && y0 <= 0 && x1 >= kDesignCanvas.width && y1 >= kDesignCanvas.height;
}

// Where the last quad of `command` that covers the canvas starts among its indices, or
// indexCount when none does. This runs over every quad of every frame: a command of quads alone
// is gone through quad by quad, a mixed one at every index.
uint32_t lastCoveringQuad(const RenderQueue& queue, const DrawCommand& command) {
    const Vertex* vertices = queue.vertices().data() + command.firstVertex;
    if (command.quadsOnly) {
        for (uint32_t k = command.vertexCount / 4; k-- > 0;) {
            const float x = vertices[size_t(4) * k].x, y = vertices[size_t(4) * k].y;
            // Covering takes the first corner and the opposite one on either side of the
            // canvas, so a first corner strictly within its width or its height rules the quad
            // out: nearly every quad ends here. One test of both (bitwise, not short-circuit),
            // so that the branch goes the same way for nearly every quad.
            const bool within = (x > 0) & (x < kDesignCanvas.width);
            const bool withinHeight = (y > 0) & (y < kDesignCanvas.height);
            if (within | withinHeight) continue;
            if (coversCanvas(vertices + size_t(4) * k)) return 6 * k;
        }
        return command.indexCount;
    }
    const int* indices = queue.indices().data() + command.firstIndex;
    for (uint32_t i = command.indexCount - 6 + 1; i-- > 0;) {
        const int* q = indices + i;
        // A quad as appendQuad writes it.
        const int b = q[0];
        if (q[1] == b + 1 && q[2] == b + 2 && q[3] == b && q[4] == b + 2 && q[5] == b + 3 &&
            coversCanvas(vertices + b))
            return i;
    }
    return command.indexCount;
}

}  // namespace

SdlRenderer::Cover SdlRenderer::findCover(const RenderQueue& queue, size_t begin) {
    const std::vector<DrawCommand>& commands = queue.commands();
    if (!hidesCovered_) return Cover();
    // The commands of this level: up to its closing PopTarget, nested levels left out.
    size_t end = begin;
    for (int depth = 0; end < commands.size(); ++end) {
        if (commands[end].kind == DrawCommand::Kind::PushTarget) ++depth;
        if (commands[end].kind == DrawCommand::Kind::PopTarget && depth-- == 0) break;
    }
    Cover cover;
    for (size_t c = end; c-- > begin;) {
        const DrawCommand& command = commands[c];
        if (command.kind == DrawCommand::Kind::Picture && command.opaque) {
            cover.command = c;
            cover.found = true;
            return cover;
        }
        if (command.kind != DrawCommand::Kind::Triangles || command.indexCount < 6 ||
            command.blend == BlendMode::Additive)
            continue;
        const uint32_t found = lastCoveringQuad(queue, command);
        if (found == command.indexCount) continue;
        // Opaque pixels: copied outright, a solid colour, or a picture without transparency
        // (known once decoded; it is about to be drawn anyway).
        const bool opaque =
            command.blend == BlendMode::None || !command.texture ||
            (sdlTextureFor(renderer_, command.texture) && sdlPixelsOpaque(command.texture));
        if (!opaque) continue;
        cover.command = c;
        cover.firstIndex = found;
        cover.found = true;
        return cover;
    }
    return cover;
}

void SdlRenderer::draw(const RenderQueue& queue) {
    drawFrame(queue, false);
}

void SdlRenderer::drawFrame(const RenderQueue& queue, bool clearFirst) {
    stats_ = FrameStats();
    stats_.quads = queue.quadCount();
    SDL_Texture* outer = SDL_GetRenderTarget(renderer_);
    measureTarget(outer);
    drawQueue(queue, Cover{}, clearFirst, clearFirst);
    if (SDL_GetRenderTarget(renderer_) != outer) SDL_SetRenderTarget(renderer_, outer);
    measureTarget(outer);
}

bool SdlRenderer::coverOfFirstQuads(const RenderQueue& queue, uint32_t quads, Cover& cover) {
    const std::vector<DrawCommand>& commands = queue.commands();
    for (size_t c = 0; c < commands.size(); ++c) {
        if (quads == 0) {
            cover = {c, 0};
            return true;
        }
        const DrawCommand& command = commands[c];
        if (command.kind != DrawCommand::Kind::Triangles || !command.quadsOnly) return false;
        const uint32_t here = command.indexCount / 6;
        if (quads < here) {
            cover = {c, 6 * quads};
            return true;
        }
        quads -= here;
    }
    if (quads != 0) return false;
    cover = {commands.size(), 0};
    return true;
}

// The cover's quad is drawn as long as its picture has pixels (findCover asked for them); a
// cached picture as long as its render target can be made. A picture drawn with ordinary
// transparency but opaque pixels at full opacity gives its own pixels, whatever lies beneath.
bool SdlRenderer::coverPaintsAll(const RenderQueue& queue, const Cover& cover) {
    if (!cover.found || cover.command >= queue.commands().size()) return false;
    const DrawCommand& command = queue.commands()[cover.command];
    if (command.kind == DrawCommand::Kind::Picture)
        return command.recorded &&
               sdlTargetFor(renderer_, command.texture, int(targetW_), int(targetH_));
    return command.kind == DrawCommand::Kind::Triangles &&
           (!command.texture || sdlTextureFor(renderer_, command.texture));
}

void SdlRenderer::drawQueue(const RenderQueue& queue, Cover start, bool clearFirst,
                            bool stillLayers) {
    const std::vector<DrawCommand>& commands = queue.commands();
    Cover cover = findCover(queue, 0);
    if (clearFirst && !(skipsCoveredClear_ && coverPaintsAll(queue, cover))) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        stats_.cleared = true;
    }
    if (start.command > cover.command ||
        (start.command == cover.command && start.firstIndex > cover.firstIndex))
        cover = start;
    // The quads of the picture of what stands still, from the cover on (see StillLayers).
    const StillLayers::Plan* still =
        stillLayers && keepsStillLayers_ ? showStillLayers(queue, cover) : nullptr;
    std::vector<Level> levels{{SDL_GetRenderTarget(renderer_), cover}};
    size_t quadOfStill = 0;  // the first quad of the command drawn now, among the plan's
    for (size_t c = 0; c < commands.size(); ++c) {
        const DrawCommand& command = commands[c];
        switch (command.kind) {
            case DrawCommand::Kind::Triangles: {
                const Cover& cover = levels.back().cover;
                if (c < cover.command) {
                    stats_.hiddenTriangles += command.indexCount / 3;
                    break;
                }
                const uint32_t skip = c == cover.command ? cover.firstIndex : 0;
                stats_.hiddenTriangles += skip / 3;
                if (still && levels.size() == 1 && c < stillEnd_)
                    quadOfStill += drawUnkept(queue, command, skip, still->kept, quadOfStill);
                else
                    drawTriangles(queue, command, skip);
                break;
            }
            case DrawCommand::Kind::PushTarget:
                pushTarget(queue, c, levels);
                break;
            case DrawCommand::Kind::PopTarget: {
                if (levels.size() < 2) break;
                SDL_Texture* previous = levels.back().previous;
                levels.pop_back();
                SDL_SetRenderTarget(renderer_, previous);
                measureTarget(previous);
                ++stats_.targetSwitches;
                break;
            }
            case DrawCommand::Kind::Picture:
                if (c < levels.back().cover.command) break;
                showPicture(command);
                break;
            case DrawCommand::Kind::Custom:
                if (command.custom) command.custom();
                break;
        }
    }
    // A queue that pushed more than it popped: back to where it began.
    if (levels.size() > 1) {
        SDL_SetRenderTarget(renderer_, levels.front().previous);
        measureTarget(levels.front().previous);
    }
}

void SdlRenderer::pushTarget(const RenderQueue& queue, size_t c, std::vector<Level>& levels) {
    // The target is a run-time picture; its pixels live in a target texture.
    Texture2D* picture = queue.commands()[c].target;
    SDL_Texture* target = sdlTargetFor(renderer_, picture);
    levels.push_back({SDL_GetRenderTarget(renderer_), findCover(queue, c + 1)});
    ++stats_.targetSwitches;
    if (!target) return;
    SDL_SetRenderTarget(renderer_, target);
    targetW_ = picture->getPixelsWide();
    targetH_ = picture->getPixelsHigh();
    // Opaque black, as the window is cleared: what the scene leaves uncovered looks the same in
    // the picture as on the screen.
    if (!(skipsCoveredClear_ && coverPaintsAll(queue, levels.back().cover))) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
}

// --- What stands still ------------------------------------------------------------------

uint32_t SdlRenderer::drawUnkept(const RenderQueue& queue, const DrawCommand& command,
                                 uint32_t skip, const std::vector<uint8_t>& kept, size_t first) {
    // The quads not in the picture, a run of them at a time.
    const uint32_t quads = (command.indexCount - skip) / 6;
    uint32_t run = 0;
    for (uint32_t k = 0; k <= quads; ++k) {
        if (k < quads && !kept[first + k]) continue;
        drawTriangles(queue, command, skip + 6 * run, skip + 6 * k);
        run = k + 1;
    }
    return quads;
}

// A picture not shown for this many frames gives its memory back (a screen without a still
// cover, such as the board with its own picture).
constexpr uint32_t kStillPictureKeptFrames = 120;

const StillLayers::Plan* SdlRenderer::showStillLayers(const RenderQueue& queue,
                                                      const Cover& cover) {
    const std::vector<DrawCommand>& commands = queue.commands();
    stillQuads_.clear();
    stillPlaces_.clear();
    stillEnd_ = cover.command;
    const float sx = targetW_ / kDesignCanvas.width, sy = targetH_ / kDesignCanvas.height;
    // The frame's quads from the cover on, up to the first command that is not quads alone
    // (a render target, a cached picture, a step of its own, other triangles).
    if (cover.found) {
        for (size_t c = cover.command; c < commands.size(); ++c) {
            const DrawCommand& command = commands[c];
            if (command.kind != DrawCommand::Kind::Triangles || !command.quadsOnly) break;
            SDL_Texture* texture =
                command.texture ? sdlTextureFor(renderer_, command.texture) : nullptr;
            if (command.texture && !texture) break;
            const bool keepable = !command.texture || !command.texture->pixelsMayChange();
            const Vertex* v = queue.vertices().data() + command.firstVertex;
            for (uint32_t k = c == cover.command ? cover.firstIndex / 6 : 0;
                 k < command.indexCount / 6; ++k) {
                StillLayers::Quad quad;
                quad.pixels = texture;
                quad.blend = command.blend;
                quad.keepable = keepable;
                for (int i = 0; i < 4; ++i) {
                    quad.corners[i] = v[4 * k + i];
                    quad.corners[i].x *= sx;  // as SDL scales them
                    quad.corners[i].y *= sy;
                    if (StillLayers::nearRowMiddle(quad.corners[i].y)) quad.keepable = false;
                }
                stillQuads_.push_back(quad);
                stillPlaces_.emplace_back(c, k);
            }
            stillEnd_ = c + 1;
        }
    }
    const int w = int(targetW_), h = int(targetH_);
    const StillLayers::Plan& plan = stillLayers_->plan(stillQuads_, w, h);
    if (!plan.usePicture) {
        if (stillPicture_ && ++framesWithoutStill_ > kStillPictureKeptFrames) {
            SDL_DestroyTexture(stillPicture_);
            stillPicture_ = nullptr;
        }
        return nullptr;
    }
    framesWithoutStill_ = 0;
    if (plan.redraw) {
        int pw = 0, ph = 0;
        if (stillPicture_) SDL_QueryTexture(stillPicture_, nullptr, nullptr, &pw, &ph);
        if (stillPicture_ && (pw != w || ph != h)) {
            SDL_DestroyTexture(stillPicture_);
            stillPicture_ = nullptr;
        }
        if (!stillPicture_) {
            stillPicture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_TARGET, w, h);
            if (stillPicture_) SDL_SetTextureScaleMode(stillPicture_, SDL_ScaleModeNearest);
        }
        SDL_Texture* outer = SDL_GetRenderTarget(renderer_);
        if (!stillPicture_ || SDL_SetRenderTarget(renderer_, stillPicture_) != 0) {
            stillLayers_->pictureLost();
            return nullptr;
        }
        // The kept quads in their order, drawn as the window would draw them.
        stillQueue_.clear();
        for (size_t i = 0; i < plan.kept.size(); ++i) {
            if (!plan.kept[i]) continue;
            const DrawCommand& command = commands[stillPlaces_[i].first];
            const Vertex* v =
                queue.vertices().data() + command.firstVertex + size_t(4) * stillPlaces_[i].second;
            stillQueue_.addQuad(command.texture, command.blend, v);
        }
        const size_t drawCalls = stats_.drawCalls;
        drawQueue(stillQueue_, Cover{}, true);
        stats_.drawCalls = drawCalls;  // the frame's own calls are counted, not the picture's
        stillQueue_.clear();
        SDL_SetRenderTarget(renderer_, outer);
        measureTarget(outer);
        stats_.stillDrawn = true;
    }
    // The picture over the whole window, one pixel for one, in place of the cover.
    SDL_SetTextureBlendMode(stillPicture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(stillPicture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(stillPicture_, 255);
    SDL_RenderCopy(renderer_, stillPicture_, nullptr, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += 2;
    stats_.stillQuads = plan.keptCount;
    return &plan;
}

void SdlRenderer::showPicture(const DrawCommand& command) {
    Texture2D* picture = command.texture;
    if (!picture || !command.recorded) return;
    const int w = int(targetW_), h = int(targetH_);
    SDL_Texture* texture = sdlTargetFor(renderer_, picture, w, h);
    if (!texture) return;
    if (sdlTargetVersion(renderer_, picture) != command.version) {
        SDL_Texture* outer = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, texture);
        // Kept pixels of this size hold what the first quads draw: the picture starts from
        // them and draws the rest, as drawing every quad onto the cleared picture would.
        PictureKeeping* keeping = command.keeping.get();
        const PicturePixels* base = keeping ? keeping->base.get() : nullptr;
        Cover start;
        const bool fromKept = base && base->width == w && base->height == h &&
                              base->argb.size() == size_t(w) * size_t(h) &&
                              coverOfFirstQuads(*command.recorded, keeping->baseQuads, start) &&
                              SDL_UpdateTexture(texture, nullptr, base->argb.data(), w * 4) == 0;
        if (!fromKept) {
            start = Cover{0, 0};
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, command.opaque ? 255 : 0);
            SDL_RenderClear(renderer_);
        } else {
            ++stats_.picturesFromKept;
        }
        if (keeping) keeping->base.reset();          // its pixels are in the picture now
        drawQueue(*command.recorded, start, false);  // the same size as the outer target
        if (keeping && keeping->keep) {
            PicturePixels drawn;
            drawn.width = w;
            drawn.height = h;
            drawn.layout = keeping->layout;
            drawn.argb.resize(size_t(w) * size_t(h));
            if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                     drawn.argb.data(), w * 4) == 0)
                keeping->keep(drawn);
        }
        SDL_SetRenderTarget(renderer_, outer);
        measureTarget(outer);
        setSdlTargetVersion(renderer_, picture, command.version);
        ++stats_.picturesDrawn;
    }
    // A copy of the whole picture onto the whole target, pixel for pixel: each pixel's centre
    // falls on one pixel's centre of the picture, so the nearest pixel is what a blend of the
    // neighbours would give, without the blend's cost (the most of a frame's fill).
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    applyBlend(texture, command.opaque ? BlendMode::None : BlendMode::Premultiplied);
    SDL_SetTextureColorMod(texture, command.tint.r, command.tint.g, command.tint.b);
    SDL_SetTextureAlphaMod(texture, command.tint.a);
    SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += 2;
}

}  // namespace bw
