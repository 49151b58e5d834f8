#pragma once
// The 20 glyphs of the supplementary set G2 that have a shape of their own,
// in the order of their slots. Every other G2 code is drawn with the G0
// glyph of the same code.

#include <array>

#include "render/glyph_art.h"

namespace quarmel::render {

constexpr int kG2Count = 20;

const std::array<GlyphArt, kG2Count>& g2_font();

}  // namespace quarmel::render
