// The VGA colour model: the standard colour registers and palette record,
// and the conversion of a colour number to the 8-bit RGB a display shows.

#include "platform/palette.h"

namespace quarmel::platform {

ColourRegisters standard_registers() {
  ColourRegisters regs{};
  for (std::size_t n = 0; n < regs.size(); ++n) {
    // Bits 5..0: secondary red, green, blue (21), then primary (42).
    auto level = [n](unsigned primary, unsigned secondary) {
      return static_cast<std::uint8_t>(((n >> primary) & 1u) * 42 + ((n >> secondary) & 1u) * 21);
    };
    regs[n] = Rgb6{level(2, 5), level(1, 4), level(0, 3)};
  }
  return regs;
}

palettetype standard_palette() {
  return palettetype{16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}};
}

std::array<std::uint8_t, 3> PaletteState::rgb8(int c) const {
  const auto reg = static_cast<std::size_t>(palette.colors[static_cast<std::size_t>(c & 15)] & 63);
  const Rgb6& v = registers[reg];
  auto eight = [](std::uint8_t six) {
    return static_cast<std::uint8_t>(((six & 63) * 255 + 31) / 63);
  };
  return {eight(v.r), eight(v.g), eight(v.b)};
}

}  // namespace quarmel::platform
