#pragma once
// The built-in alphanumeric set G0: 96 glyphs, codes 0x20..0x7F in order.

#include <array>

#include "render/glyph_art.h"

namespace quarmel::render {

constexpr int kG0Count = 96;

const std::array<GlyphRows, kG0Count>& g0_font();

}  // namespace quarmel::render
