#pragma once
// Which of a frame's quads stand still, so that the window's renderer can draw them once into a
// picture of the window and show that picture each frame instead: a screen's background and
// the scenery on it cost one copy a frame, and only what moves is drawn anew.
//
// The renderer hands over the quads of each frame from its cover on (the opaque quad that fills
// the window, first), in drawing order. A quad that has stood still (the same picture, blend,
// corners, colours and texture coordinates, wherever it comes in the frame's order) for
// kStillFrames frames goes into the picture, as long as no quad drawn before it that is not in
// the picture touches its pixels: the picture is drawn first, so such a quad would come out
// beneath it. Quads in the picture keep their order among themselves, as do the quads drawn
// after it, so the window shows the same pixels.
//
// The picture stays as long as every quad in it is in the frame, unchanged, in the same order,
// and still clear of the quads drawn before it; otherwise it is drawn anew with what stands
// still now (or not used when the cover itself moves). More quads standing still bring it up
// to date; a quad that came near one that moves is tried again only after kClearFrames.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/BlendMode.h"
#include "gfx/RenderQueue.h"

namespace bw {

class StillLayers {
public:
    /// One quad of a frame as drawn: `pixels` names the texture's pixels (nullptr: colour
    /// only), corners in window pixels.
    struct Quad {
        const void* pixels = nullptr;
        BlendMode blend = BlendMode::Alpha;
        Vertex corners[4] = {};
        /// False when the quad may never go into the picture: its picture's pixels can be drawn
        /// anew while it stays the same picture (render targets), or a corner lies so close to the
        /// middle of a pixel row that drawing into a picture could round it the other way.
        bool keepable = true;
    };
    /// What the renderer does this frame.
    struct Plan {
        bool usePicture = false;    ///< the picture is shown first, as the frame's cover
        bool redraw = false;        ///< the picture is drawn anew first (with the kept quads)
        std::vector<uint8_t> kept;  ///< per quad: 1 when it is in the picture
        size_t keptCount = 0;
    };

    static constexpr uint32_t kStillFrames = 30;
    /// Frames a quad that came near one drawn before it that moves must stay clear of it before
    /// it is tried again (the corners of a turning button sweep past now and then).
    static constexpr uint32_t kClearFrames = 60;

    /// Takes the frame's quads (see above) and says what to draw. Window pixels are `width` x
    /// `height`.
    const Plan& plan(const std::vector<Quad>& quads, int width, int height);
    /// Forgets the picture and what stood still (pictures went away, the picture is lost).
    void reset();
    /// Says that the picture could not be drawn: the next frame draws it anew.
    void pictureLost() { pictureQuads_.clear(); }

    /// Whether a corner at pixel row `y` (window pixels) is close enough to the middle of a
    /// row for a renderer that turns pictures upside down to round it the other way.
    static bool nearRowMiddle(float y);

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    static Box boxOf(const Quad& quad);
    static uint64_t hashOf(const Quad& quad);
    /// still_ for this frame's quads, from last_.
    void countStillFrames(const std::vector<Quad>& quads);
    static bool sameQuad(const Quad& a, const Quad& b);
    /// Greedy choice over `quads` of what can go into the picture now.
    void choose(const std::vector<Quad>& quads, std::vector<uint8_t>& kept);
    /// This frame's counts become the last frame's.
    void keepCounts();
    /// Whether the quads marked in `kept` can be drawn before the others.
    static bool clearOfEarlier(const std::vector<Quad>& quads, const std::vector<uint8_t>& kept);

    struct Seen {
        uint64_t hash;
        uint32_t index;  // in its frame
        uint32_t still;  // frames it has stood still
        uint32_t clear;  // frames since it last came near a quad drawn before it that moved
    };
    std::vector<Seen> last_, current_;     // by hash, then by place in the frame
    std::vector<uint32_t> still_, clear_;  // this frame's, by place in the frame
    std::vector<Quad> pictureQuads_;       // what the picture holds, in order
    int width_ = 0, height_ = 0;
    Plan plan_;
};

}  // namespace bw
