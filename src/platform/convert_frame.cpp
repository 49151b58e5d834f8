#include "platform/convert_frame.h"

#include <array>

namespace quarmel::platform {

std::uint32_t argb_of(const PaletteState& palette, int c) {
  const std::array<std::uint8_t, 3> rgb = palette.rgb8(c);
  return 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

void convert_frame(const Framebuffer& fb, const PaletteState& palette, std::uint32_t* argb) {
  std::array<std::uint32_t, 16> lut{};
  for (int c = 0; c < 16; ++c) lut[static_cast<std::size_t>(c)] = argb_of(palette, c);
  const std::uint8_t* src = fb.pixels.data();
  for (std::size_t i = 0; i < fb.pixels.size(); ++i) argb[i] = lut[src[i] & 15u];
}

}  // namespace quarmel::platform
