#include "platform/convert_frame.h"

#include <array>
#include <cstring>

namespace quarmel::platform {

std::uint32_t argb_of(const PaletteState& palette, int c) {
  const std::array<std::uint8_t, 3> rgb = palette.rgb8(c);
  return 0xFF000000u | std::uint32_t{rgb[0]} << 16 | std::uint32_t{rgb[1]} << 8 | rgb[2];
}

// Two pixels at a time through a table of the 256 pairs of colour numbers:
// half the look-ups of one table per pixel.
void convert_frame(const Framebuffer& fb, const PaletteState& palette, std::uint32_t* argb) {
  std::array<std::uint32_t, 16> one{};
  for (int c = 0; c < 16; ++c) one[static_cast<std::size_t>(c)] = argb_of(palette, c);
  std::array<std::array<std::uint32_t, 2>, 256> two{};
  for (std::size_t k = 0; k < two.size(); ++k) two[k] = {one[k & 15u], one[k >> 4]};
  const std::uint8_t* src = fb.pixels.data();
  static_assert(Framebuffer{}.pixels.size() % 2 == 0);
  for (std::size_t i = 0; i < fb.pixels.size(); i += 2) {
    const unsigned k = (src[i] & 15u) | (src[i + 1] & 15u) << 4;
    std::memcpy(argb + i, two[k].data(), sizeof two[k]);
  }
}

}  // namespace quarmel::platform
