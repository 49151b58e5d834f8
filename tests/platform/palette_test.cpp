// The standard VGA colour registers and the 6-bit to 8-bit conversion.

#include <gtest/gtest.h>

#include "platform/palette.h"

namespace quarmel::platform {
namespace {

TEST(Palette, StandardRegistersHoldTheSixtyFourColourSet) {
  const ColourRegisters regs = standard_registers();
  struct Case {
    std::size_t reg;
    Rgb6 rgb;
  };
  // In a register number the low three bits add 42 to blue, green and red, the next three add 21
  // in the same order. So 20, binary 010100, is red 42 and green 21.
  const Case cases[] = {
      {0, {0, 0, 0}},     {1, {0, 0, 42}},    {4, {42, 0, 0}},     {7, {42, 42, 42}},
      {20, {42, 21, 0}},  {56, {21, 21, 21}}, {57, {21, 21, 63}},  {60, {63, 21, 21}},
      {62, {63, 63, 21}}, {63, {63, 63, 63}}, {38, {63, 42, 0}},   {9, {0, 0, 63}},
      {17, {0, 21, 42}},
  };
  for (const Case& c : cases) EXPECT_EQ(regs[c.reg], c.rgb) << c.reg;
}

// Eight bits come from six by repeating the top two at the bottom: 62 gives 62 * 4 + 3 = 251.
TEST(Palette, Rgb8ScalesSixBitsToEightAndFollowsThePaletteRecord) {
  PaletteState s;
  s.palette = standard_palette();
  s.registers = standard_registers();
  using Rgb = std::array<std::uint8_t, 3>;
  EXPECT_EQ(s.rgb8(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(s.rgb8(1), (Rgb{0, 0, 170}));
  EXPECT_EQ(s.rgb8(8), (Rgb{85, 85, 85}));
  EXPECT_EQ(s.rgb8(15), (Rgb{255, 255, 255}));
  EXPECT_EQ(s.rgb8(16 + 15), (Rgb{255, 255, 255}));  // low four bits
  s.registers[5] = Rgb6{1, 32, 62};
  EXPECT_EQ(s.rgb8(5), (Rgb{4, 130, 251}));
  // Colour 2 now points at register 5, so it must show the value just stored there.
  s.palette.colors[2] = 5;
  EXPECT_EQ(s.rgb8(2), (Rgb{4, 130, 251}));
}

}  // namespace
}  // namespace quarmel::platform
