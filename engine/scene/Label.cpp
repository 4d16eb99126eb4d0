#include "scene/Label.h"

#include <algorithm>
#include <cmath>

#include "gfx/RenderQueue.h"
#include "gfx/Texture2D.h"

namespace bw {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size) {
    TextStyle style;
    style.font = fontFile;
    style.size = size;
    auto* label = new Label();
    if (!label->initWith(text, style)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size) {
    TextStyle style;
    style.font = font;
    style.size = size;
    style.systemFont = true;
    auto* label = new Label();
    if (!label->initWith(text, style)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::initWith(const std::string& text, const TextStyle& style) {
    if (!Node::init()) return false;
    anchor_ = Vec2(0.5f, 0.5f);
    style_ = style;
    text_ = text;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
}

void Label::setAlignment(TextStyle::Align align) {
    if (style_.align == align) return;
    style_.align = align;
    relayout();
}

void Label::relayout() {
    setContentSize(textRenderer()->measure(text_, style_));
    pictureDirty_ = true;
    picture_.reset();
    noteVisualChange();
}

float Label::pictureScaleFor(const AffineTransform& toCanvas) {
    // Steps, so that a label growing or shrinking in an action is rasterised a few times, not
    // every frame; 4 keeps the pictures of long texts within a few megabytes.
    static const float kSteps[] = {1, 1.5f, 2, 3, 4};
    // How far the transform stretches the label's x and y axes.
    float scale = std::max(std::hypot(toCanvas.a, toCanvas.b), std::hypot(toCanvas.c, toCanvas.d));
    // A little slack: scale 3 through a rotation comes out as 3.0000002, which is still 3.
    scale *= 0.999f;
    if (!(scale > 1)) return 1;  // smaller, or a degenerate transform
    for (float step : kSteps)
        if (scale <= step) return step;
    return kSteps[sizeof(kSteps) / sizeof(kSteps[0]) - 1];
}

void Label::draw(RenderQueue& queue, const AffineTransform& toCanvas) {
    if (text_.empty() || opacity_ == 0) return;
    float scale = pictureScaleFor(toCanvas);
    if (pictureDirty_ || scale != pictureScale_) {
        TextStyle style = style_;
        style.pixelScale = scale;
        picture_ = textRenderer()->rasterize(text_, style);
        pictureScale_ = scale;
        pictureDirty_ = false;
    }
    if (!picture_) return;
    // The picture (of any scale) covers the content rectangle, which is in points.
    float w = contentSize_.width, h = contentSize_.height;
    Vec2 p[4] = {toCanvas.apply({0, 0}), toCanvas.apply({w, 0}), toCanvas.apply({w, h}),
                 toCanvas.apply({0, h})};
    Vertex corners[4] = {
        {p[0].x, queueY(p[0].y), color_.r, color_.g, color_.b, opacity_, 0, 1},
        {p[1].x, queueY(p[1].y), color_.r, color_.g, color_.b, opacity_, 1, 1},
        {p[2].x, queueY(p[2].y), color_.r, color_.g, color_.b, opacity_, 1, 0},
        {p[3].x, queueY(p[3].y), color_.r, color_.g, color_.b, opacity_, 0, 0},
    };
    queue.addQuad(picture_.get(), BlendMode::Alpha, corners);
}

}  // namespace bw
