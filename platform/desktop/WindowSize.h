#pragma once
// The window's size between runs: a small text file in the data folder, apart from the game's
// store (which keeps only what the game itself keeps). One line "WIDTHxHEIGHT" in window
// points, and a second line "maximized" when the window was maximised.

#include <string>

namespace bw {

struct SavedWindowSize {
    int width = 0, height = 0;  ///< window points, the size it has when not maximised
    bool maximized = false;
};

/// The file's name in the data folder.
extern const char* const kWindowSizeFile;
/// The smallest and largest size taken from the file, points each way: a window saved tiny
/// (or a damaged file) still opens large enough to play in.
constexpr int kMinSavedWindowSide = 320;
constexpr int kMaxSavedWindowSide = 8192;

/// The decorations a window manager puts around a window (title bar, borders), points.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

/// The size of the first window, when no size is kept and none is given: `wantedWidth` x
/// `wantedHeight` (the options' 1024 x 768), or smaller in the same shape, so that the window
/// and its decorations `frame` fit in `areaWidth` x `areaHeight` (the screen less its panels).
/// Never below kMinSavedWindowSide.
SavedWindowSize fitFirstWindow(int wantedWidth, int wantedHeight, int areaWidth, int areaHeight,
                               const WindowFrame& frame);

/// Reads `path`; false when there is no file or it does not hold a size. Sides are clamped to
/// kMinSavedWindowSide..kMaxSavedWindowSide.
bool loadWindowSize(const std::string& path, SavedWindowSize& out);
/// Writes `path` through a temporary file renamed over it, so a crash leaves either the old
/// size or the new one; false when it could not be written.
bool saveWindowSize(const std::string& path, const SavedWindowSize& size);

}  // namespace bw
