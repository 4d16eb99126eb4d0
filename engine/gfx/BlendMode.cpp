#include "gfx/BlendMode.h"

namespace bw {
namespace {
constexpr int kZero = 0, kOne = 1, kSrcAlpha = 770, kOneMinusSrcAlpha = 771;
}  // namespace

BlendMode blendFromGL(int src, int dst) {
    // Whatever the source factor, adding onto the destination unchanged reads as a glow.
    if (dst == kOne) return BlendMode::Additive;
    if (dst == kOneMinusSrcAlpha) return src == kOne ? BlendMode::Premultiplied : BlendMode::Alpha;
    if (dst == kZero && (src == kOne || src == kSrcAlpha)) return BlendMode::None;
    // Colour-multiplying pairs (774/0, 0/768 ...) have no engine mode; ordinary alpha keeps the
    // particles visible and never brightens the scene.
    return BlendMode::Alpha;
}

}  // namespace bw
