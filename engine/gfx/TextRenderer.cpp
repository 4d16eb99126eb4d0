#include "gfx/TextRenderer.h"

#include <algorithm>

#include "gfx/Texture2D.h"

namespace bw {
namespace {

// Without a font engine: a fixed advance of 0.6 em per byte and 1.2 em per line, enough for
// layout and hit tests of headless runs that have no fonts.
class EstimatingTextRenderer : public TextRenderer {
public:
    Size measure(const std::string& text, const TextStyle& style) override {
        if (text.empty()) return {};
        size_t longest = 0, current = 0, lines = 1;
        for (char c : text) {
            if (c == '\n') {
                longest = std::max(longest, current);
                current = 0;
                ++lines;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++current;
            }
        }
        longest = std::max(longest, current);
        return {0.6f * style.size * float(longest), 1.2f * style.size * float(lines)};
    }
    RefPtr<Texture2D> rasterize(const std::string&, const TextStyle&) override { return {}; }
};

std::unique_ptr<TextRenderer>& current() {
    static std::unique_ptr<TextRenderer> renderer = std::make_unique<EstimatingTextRenderer>();
    return renderer;
}

}  // namespace

TextRenderer* textRenderer() {
    return current().get();
}

void setTextRenderer(std::unique_ptr<TextRenderer> renderer) {
    current() = renderer ? std::move(renderer) : std::make_unique<EstimatingTextRenderer>();
}

}  // namespace bw
