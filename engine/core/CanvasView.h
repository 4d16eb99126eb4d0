#pragma once
// The canvas view: the window (or the headless frame) the game draws into, and the design
// canvas stretched onto it. With the exact-fit policy the whole 1024 x 768 canvas fills the window,
// x and y scaled independently (no bars, aspect not kept).

#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace bw {

enum class ResolutionPolicy { ExactFit };

/// Bits of the drawing surface the application asks for.
struct SurfaceAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class CanvasView : public Ref {
public:
    /// A view named `name` (the window title) with a 1024 x 768 frame until the platform says
    /// otherwise.
    static CanvasView* create(const std::string& name);
    const std::string& getViewName() const { return name_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    /// The window's size in pixels.
    void setFrameSize(float width, float height) { frame_ = Size(width, height); }
    Size getFrameSize() const { return frame_; }
    /// Window pixels per canvas point, horizontally and vertically.
    Vec2 getScale() const { return {frame_.width / design_.width, frame_.height / design_.height}; }

    static void setSurfaceAttrs(const SurfaceAttrs& attrs) { contextAttrs() = attrs; }
    static SurfaceAttrs getSurfaceAttrs() { return contextAttrs(); }

private:
    CanvasView() = default;
    static SurfaceAttrs& contextAttrs();
    std::string name_;
    Size design_ = kDesignCanvas;
    Size frame_ = kDesignCanvas;
};

}  // namespace bw
