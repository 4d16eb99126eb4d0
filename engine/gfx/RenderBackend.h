#pragma once
// Where a frame's render queue goes: the drawing backend of the window (SDL's renderer on the
// desktop; none when headless), and the off-screen renderer that render targets and
// screenshots save through (SDL's software renderer on the desktop). The platform installs
// both; the engine only ever sees these interfaces.

#include <memory>
#include <string>

#include "base/Types.h"

namespace bw {

class RenderQueue;

/// Draws a frame's render queue.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws `queue` and presents the frame.
    virtual void render(const RenderQueue& queue) = 0;
};

/// Draws a render queue onto a picture and writes it as PNG.
class OffscreenRenderer {
public:
    virtual ~OffscreenRenderer() = default;
    /// Draws `queue` (canvas points, stretched onto width x height pixels) over `clear` and
    /// writes the PNG to `path`; false (with a log line) when it cannot.
    virtual bool renderToPng(const RenderQueue& queue, int width, int height, Color4B clear,
                             const std::string& path) = 0;
};

/// The installed off-screen renderer, or nullptr.
OffscreenRenderer* offscreenRenderer();
void setOffscreenRenderer(std::unique_ptr<OffscreenRenderer> renderer);

}  // namespace bw
