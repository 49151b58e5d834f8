#pragma once
// The VGA colour model: 16 colour numbers, each shown through one of 64
// colour registers holding 6-bit red, green and blue intensities.

#include <array>
#include <cstdint>

namespace quarmel::platform {

// The library's palette record: entry k is the colour register that shows
// colour number k.
struct palettetype {
  std::uint8_t size = 0;
  std::array<std::int8_t, 16> colors{};
  bool operator==(const palettetype&) const = default;
};

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // 0..63 each
  bool operator==(const Rgb6&) const = default;
};

using ColourRegisters = std::array<Rgb6, 64>;

// The standard 64-colour set of the VGA's 16-colour modes: register n holds
// bits (r', g', b', r, g, b) at intensities 21 (primed) and 42.
ColourRegisters standard_registers();

// The palette record the library holds once the graphics mode is entered.
palettetype standard_palette();

// Everything needed to turn colour numbers into host pixels.
struct PaletteState {
  palettetype palette{};
  ColourRegisters registers{};
  // 8-bit RGB of colour number c, as a display shows it.
  std::array<std::uint8_t, 3> rgb8(int c) const;
  bool operator==(const PaletteState&) const = default;
};

}  // namespace quarmel::platform
