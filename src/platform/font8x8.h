#pragma once
// The 8 x 8 text font of the graphics layer: all 256 code page 437 codes,
// eight rows a glyph from the top, bit 7 the leftmost dot.

#include <array>
#include <cstdint>

namespace quarmel::platform {

extern const std::array<std::array<std::uint8_t, 8>, 256> kFont8x8;

}  // namespace quarmel::platform
