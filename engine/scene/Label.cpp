#include "scene/Label.h"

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
}

void Label::draw(RenderQueue& queue, const AffineTransform& toCanvas) {
    if (text_.empty() || opacity_ == 0) return;
    if (pictureDirty_) {
        picture_ = textRenderer()->rasterize(text_, style_);
        pictureDirty_ = false;
    }
    if (!picture_) return;
    float w = contentSize_.width, h = contentSize_.height;
    Vec2 p[4] = {toCanvas.apply({0, 0}), toCanvas.apply({w, 0}), toCanvas.apply({w, h}),
                 toCanvas.apply({0, h})};
    Vertex corners[4] = {
        {p[0].x, p[0].y, 0, 1, color_.r, color_.g, color_.b, opacity_},
        {p[1].x, p[1].y, 1, 1, color_.r, color_.g, color_.b, opacity_},
        {p[2].x, p[2].y, 1, 0, color_.r, color_.g, color_.b, opacity_},
        {p[3].x, p[3].y, 0, 0, color_.r, color_.g, color_.b, opacity_},
    };
    queue.addQuad(picture_.get(), BlendMode::Alpha, corners);
}

}  // namespace bw
