#pragma once
// The SDL drawing backend: a frame's render queue goes out with one SDL_RenderGeometry call per
// draw command, its vertex and index arrays handed over as they stand. Vertices arrive in
// canvas points (origin top-left, y down) and are stretched onto the output with independent x
// and y factors, SDL's render scale: x * W / 1024, y * H / 768, where W x H is the window (or
// the render target being drawn into) in pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/BlendMode.h"
#include "gfx/RenderBackend.h"
#include "gfx/RenderQueue.h"
#include "gfx/StillLayers.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace bw {

/// What one frame sent to the renderer.
struct FrameStats {
    size_t drawCalls = 0;  ///< geometry calls (one per draw command)
    size_t quads = 0;      ///< quads appended by nodes
    size_t triangles = 0;  ///< triangles submitted, quads and effects together
    size_t targetSwitches = 0;
    size_t hiddenTriangles = 0;   ///< not drawn: a later opaque full-window picture hides them
    size_t picturesDrawn = 0;     ///< cached pictures drawn again (DrawCommand::Picture)
    size_t copiedOpaque = 0;      ///< draw calls of opaque pictures copied without blending
    size_t picturesFromKept = 0;  ///< cached pictures drawn from kept pixels (PictureKeeping)
    bool cleared = false;         ///< the frame was cleared before drawing (render() only)
    size_t stillQuads = 0;        ///< quads shown from the picture of what stands still
    bool stillDrawn = false;      ///< that picture was drawn anew for this frame
};

class SdlPrefetch;

class SdlRenderer : public RenderBackend {
public:
    /// Draws with `renderer` (not owned). With `present`, render() clears and presents the
    /// frame (the window); without, it only draws (screenshots present nothing).
    SdlRenderer(SDL_Renderer* renderer, bool present);
    /// Destroys the textures made for the renderer (the renderer itself stays with its owner).
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Clears to black, draws the queue, presents when asked to. A frame that begins with an
    /// opaque picture over the whole window is not cleared first: every pixel is drawn anyway.
    void render(const RenderQueue& queue) override;
    /// Draws the queue onto what is there.
    void draw(const RenderQueue& queue);
    /// Whether quads that a later opaque full-window picture hides are left out (on by
    /// default; the picture is the same either way).
    void setHidesCovered(bool on) { hidesCovered_ = on; }
    /// Whether a picture known to be opaque, drawn at full opacity with ordinary
    /// transparency, is copied without blending (on by default; the pixels are the same, and
    /// a renderer that blends nothing reads nothing of what lies beneath).
    void setCopiesOpaque(bool on) { copiesOpaque_ = on; }
    /// Whether render() leaves out the clear under an opaque full-window picture (on by
    /// default; the frame is the same either way).
    void setSkipsCoveredClear(bool on) { skipsCoveredClear_ = on; }
    /// Whether the window's frame shows what has stood still from a picture of it drawn once
    /// (on by default; the frame is the same either way, see StillLayers).
    void setKeepsStillLayers(bool on) { keepsStillLayers_ = on; }
    /// Forgets the picture of what stands still: the renderer lost what render targets held.
    void forgetStillLayers() { stillLayers_->reset(); }
    /// Counters of the last render() or draw().
    const FrameStats& lastFrameStats() const { return stats_; }
    /// Frames render() has presented so far.
    unsigned long long presentedFrames() const { return presented_; }
    /// The longest time between two presents so far, in milliseconds (0 before the second).
    double longestFrameGap() const { return longestGap_; }
    /// What decodes the pictures the game asks for ahead (the window's renderer only).
    SdlPrefetch* prefetch() const { return prefetch_.get(); }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    /// Where the drawing of a level starts: earlier commands (and the first indices of this
    /// one) are hidden under an opaque picture.
    struct Cover {
        size_t command = 0;
        uint32_t firstIndex = 0;
        bool found = false;  ///< an opaque picture covers the level (else nothing is hidden)
    };
    /// The cover of the level of `queue` that starts at command `begin` (the frame: 0; a
    /// render target: the command after its PushTarget). Part of every frame's drawing; public
    /// so that the benchmarks can count it.
    Cover findCover(const RenderQueue& queue, size_t begin);

private:
    /// Draws the frame's queue onto the current target, cleared first when asked to.
    void drawFrame(const RenderQueue& queue, bool clearFirst);
    /// Draws `queue` from `start` on (or from its cover, when that is later); with
    /// `clearFirst`, the target is cleared to black first unless the cover paints every pixel;
    /// with `stillLayers`, what stands still comes from its picture (the window's frame).
    void drawQueue(const RenderQueue& queue, Cover start, bool clearFirst,
                   bool stillLayers = false);
    /// Whether the cover of a level surely paints all of the target: its picture is there.
    bool coverPaintsAll(const RenderQueue& queue, const Cover& cover);
    /// Where drawing resumes after the first `quads` quads of `queue`; false when anything but
    /// quads comes first.
    static bool coverOfFirstQuads(const RenderQueue& queue, uint32_t quads, Cover& cover);
    /// Draws the command's triangles from index `skip` to index `end`.
    void drawTriangles(const RenderQueue& queue, const struct DrawCommand& command, uint32_t skip,
                       uint32_t end = UINT32_MAX);
    /// One entry a level of the queue: the target to go back to, and what is hidden there.
    struct Level {
        SDL_Texture* previous;
        Cover cover;
    };
    /// Draws into the render target of command `c`, a new level.
    void pushTarget(const RenderQueue& queue, size_t c, std::vector<Level>& levels);
    /// Draws the quads of `command` from index `skip` on that are not kept in the picture of
    /// what stands still (`kept` from its entry `first`); returns how many quads it went over.
    uint32_t drawUnkept(const RenderQueue& queue, const struct DrawCommand& command, uint32_t skip,
                        const std::vector<uint8_t>& kept, size_t first);
    /// The window's frame from `cover` on: the plan of what stands still (nullptr when no
    /// picture is shown), its picture drawn anew when asked and shown.
    const StillLayers::Plan* showStillLayers(const RenderQueue& queue, const Cover& cover);
    void drawScaledCopy(SDL_Texture* texture, const SDL_Vertex* vertices, const int* indices,
                        uint32_t count, float scaleX, float scaleY);
    void showPicture(const struct DrawCommand& command);
    void measureTarget(SDL_Texture* target);
    bool applyBlend(SDL_Texture* texture, BlendMode blend);
    void splitLargeTriangles(SDL_Texture* texture);
    void releaseDestroyedTextures();

    SDL_Renderer* renderer_;
    bool present_;
    bool customBlendWorks_ = true;
    bool software_ = false;
    bool hidesCovered_ = true;
    bool copiesOpaque_ = true;
    bool skipsCoveredClear_ = true;
    bool keepsStillLayers_ = true;
    std::unique_ptr<StillLayers> stillLayers_ = std::make_unique<StillLayers>();
    std::vector<StillLayers::Quad> stillQuads_;             // this frame's, for the plan
    std::vector<std::pair<size_t, uint32_t>> stillPlaces_;  // command and quad of each
    RenderQueue stillQueue_;                                // the quads of the picture, drawn anew
    SDL_Texture* stillPicture_ = nullptr;                   // window-sized, owned
    uint32_t framesWithoutStill_ = 0;  // frames since the picture was last shown
    size_t stillEnd_ = 0;              // the first command not among the plan's
    FrameStats stats_;
    unsigned long long presented_ = 0;
    uint64_t lastPresent_ = 0;  // performance counter at the last present
    double longestGap_ = 0;     // milliseconds
    std::unique_ptr<SdlPrefetch> prefetch_;
    float targetW_ = 0, targetH_ = 0;       // pixels of what is drawn into now
    uint64_t destroyedSeen_ = 0;            // sdlTexturesDestroyed() at the last frame
    SDL_Texture* releaseTarget_ = nullptr;  // see releaseDestroyedTextures
    void (*glFlush_)() = nullptr;           // the GL context's glFlush (OpenGL renderers only)
    std::vector<SDL_Vertex> scratchVertices_;
    std::vector<int> scratchIndices_;
};

}  // namespace bw
