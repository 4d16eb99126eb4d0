#pragma once
// Pictures drawn by SDL's software renderer: screenshots of the canvas, render targets saved
// as PNG, and the pixel probes of the tests. Works without a display (SDL_VIDEODRIVER=dummy or
// no video at all). The SDL headers stay in the .cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Types.h"

namespace bw {

class RenderQueue;
class OffscreenRenderer;
struct FrameStats;

/// Pixels in memory, rows from the top, each 0xAARRGGBB.
struct PixelPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    /// The pixel at window pixel (x, y) (origin top-left); transparent black outside.
    Color4B at(int x, int y) const;
    /// The pixel under canvas point (x, y), the canvas stretched onto the picture.
    Color4B atCanvas(float x, float y) const;
};

/// Draws `queue` onto a width x height picture over `clear` with the software renderer;
/// false when SDL cannot make one. `stats` (optional) receives the frame's counters.
bool drawQueueToPicture(const RenderQueue& queue, int width, int height, Color4B clear,
                        PixelPicture& out, FrameStats* stats = nullptr);
/// Writes a picture as PNG; false with a log line when it cannot be written in full.
bool savePicturePng(const PixelPicture& picture, const std::string& path);
/// Reads a PNG into memory; false when it is missing or does not decode (a broken one with a
/// log line).
bool loadPicturePng(const std::string& path, PixelPicture& out);
/// Draws `queue` (a frame of the running scene) as the window would show it and writes it as
/// PNG.
bool saveScreenshot(const RenderQueue& queue, const std::string& path, int width, int height);

/// The software-renderer OffscreenRenderer render targets save through.
std::unique_ptr<OffscreenRenderer> createSdlOffscreenRenderer();

}  // namespace bw
