#pragma once
// How a sprite or an effect mixes with what is already drawn.

namespace bw {

enum class BlendMode {
    Alpha,          ///< src * a + dst * (1 - a): ordinary transparency
    Additive,       ///< src * a + dst: glows and sparkles
    Premultiplied,  ///< src + dst * (1 - a): colours already multiplied by alpha
    None,           ///< src replaces dst
};

/// The engine blend mode nearest to a pair of GL blend factors as effect files store them
/// (770/771 alpha, 770/1 and 1/1 additive, 1/771 premultiplied, 1/0 none).
BlendMode blendFromGL(int src, int dst);

}  // namespace bw
