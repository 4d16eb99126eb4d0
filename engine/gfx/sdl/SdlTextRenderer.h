#pragma once
// Labels on SDL2_ttf. TrueType files are found through the file search paths; a system font
// request (and a font file that is missing) uses the game's default font, fonts/default.ttf,
// else a DejaVu Sans of the system. It needs no display: measuring and drawing text work
// headless, and the pictures wait as surfaces until a renderer draws them.

#include <memory>

#include "gfx/TextRenderer.h"

namespace bw {

/// A text renderer on SDL2_ttf (it starts TTF and quits it when destroyed); nullptr when TTF
/// cannot start or no font at all can be opened (labels then keep the estimating renderer).
std::unique_ptr<TextRenderer> createSdlTextRenderer();

}  // namespace bw
