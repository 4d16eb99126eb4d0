#pragma once
// Turns text into pictures for labels. The desktop installs a TrueType renderer (SDL2_ttf);
// without one, labels estimate their size and draw nothing.

#include <memory>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace bw {

class Texture2D;

struct TextStyle {
    std::string font;         ///< a .ttf file name (found through the search paths), or a
                              ///< system font name ("" = the default font)
    float size = 12;          ///< points
    bool systemFont = false;  ///< true: `font` names a system font, not a file
    enum class Align { Left, Center, Right } align = Align::Center;
    /// Picture pixels per point for rasterize(): a label drawn three times its size asks for
    /// 3 so its text stays sharp. Measuring ignores it (sizes are always in points).
    float pixelScale = 1;
};

class TextRenderer {
public:
    virtual ~TextRenderer() = default;
    /// Size in points of `text` (lines split on '\n').
    virtual Size measure(const std::string& text, const TextStyle& style) = 0;
    /// A white picture of `text` on a transparent ground, sized as measure() says times
    /// `style.pixelScale` (in pixels); nullptr when nothing can be drawn.
    virtual RefPtr<Texture2D> rasterize(const std::string& text, const TextStyle& style) = 0;
};

/// The renderer labels use (an estimating one until a real one is installed).
TextRenderer* textRenderer();
void setTextRenderer(std::unique_ptr<TextRenderer> renderer);

}  // namespace bw
