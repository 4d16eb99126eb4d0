#pragma once
// A line (or lines, split on "\n") of text in a TrueType font from the resources or the
// default system font. The text is turned into a picture once per change, not per frame, at
// the scale it is drawn at (in steps, up to 4 pixels per point), so enlarged labels stay sharp.
// Its content size is the size of the text at its font size, whatever the picture's scale.

#include <string>

#include "base/Ref.h"
#include "gfx/TextRenderer.h"
#include "scene/Node.h"

namespace bw {

class Texture2D;

class Label : public Node {
public:
    /// A label in the TrueType font file `fontFile` at `size` points.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size);
    /// A label in a system font (`font` "" or unknown = the default font).
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float size);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Text colour (the same as the node colour).
    void setTextColor(const Color4B& color);
    void setAlignment(TextStyle::Align align);
    const TextStyle& getStyle() const { return style_; }

    void draw(RenderQueue& queue, const AffineTransform& toCanvas) override;
    std::string getDescription() const override { return "Label"; }
    std::string getText() const override { return text_; }
    /// Pixels per point a label drawn through `toCanvas` is rasterised at: the largest scale
    /// of the transform rounded up to 1, 1.5, 2, 3 or 4 (4 at most).
    static float pictureScaleFor(const AffineTransform& toCanvas);

protected:
    Label() = default;
    bool initWith(const std::string& text, const TextStyle& style);
    void relayout();

    std::string text_;
    TextStyle style_;
    RefPtr<Texture2D> picture_;
    bool pictureDirty_ = true;
    float pictureScale_ = 1;  ///< pixels per point of picture_
};

}  // namespace bw
