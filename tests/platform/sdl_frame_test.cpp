// What the window shows: colour numbers through the palette and registers,
// and the place of the screen in the window.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/convert_frame.h"
#include "platform/letterbox.h"

namespace quarmel::platform {

// GoogleTest finds this by argument-dependent lookup, so it must stay in Rect's own namespace;
// inside the unnamed namespace below it would not be found and failures would print raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

namespace {

PaletteState standard_state() { return {standard_palette(), standard_registers()}; }

TEST(ConvertFrame, ColourNumbersShowThroughPaletteAndRegisters) {
  Framebuffer fb;
  fb.set(0, 0, 0);
  fb.set(1, 0, 4);    // red
  fb.set(2, 0, 6);    // brown: register 20
  fb.set(3, 0, 15);   // white: register 63
  fb.set(639, 479, 14);
  std::vector<std::uint32_t> argb(fb.pixels.size());
  convert_frame(fb, standard_state(), argb.data());
  EXPECT_EQ(argb[0], 0xFF000000u);
  EXPECT_EQ(argb[1], 0xFFAA0000u);
  EXPECT_EQ(argb[2], 0xFFAA5500u);
  EXPECT_EQ(argb[3], 0xFFFFFFFFu);
  EXPECT_EQ(argb[Framebuffer::index(639, 479)], 0xFFFFFF55u);
  // A pixel never set shows colour 0, so a new framebuffer starts black.
  EXPECT_EQ(argb[Framebuffer::index(5, 5)], 0xFF000000u);
}

// The lookup has two steps, pixel to palette entry to register. The test changes the register
// first, then the palette entry, and leaves the pixels alone.
TEST(ConvertFrame, ChangedRegisterRecoloursEveryPixelOfThatColour) {
  Framebuffer fb;
  for (int x = 0; x < kScreenWidth; ++x) fb.set(x, 100, 1);
  fb.set(7, 200, 2);
  PaletteState state = standard_state();
  state.registers[1] = Rgb6{63, 0, 63};  // colour 1 shows register 1
  std::vector<std::uint32_t> argb(fb.pixels.size());
  convert_frame(fb, state, argb.data());
  for (int x = 0; x < kScreenWidth; ++x) {
    ASSERT_EQ(argb[Framebuffer::index(x, 100)], 0xFFFF00FFu) << x;
  }
  EXPECT_EQ(argb[Framebuffer::index(7, 200)], 0xFF00AA00u);  // green untouched

  state.palette.colors[2] = 1;  // colour 2 now shows register 1 too
  convert_frame(fb, state, argb.data());
  EXPECT_EQ(argb[Framebuffer::index(7, 200)], 0xFFFF00FFu);
}

TEST(ConvertFrame, HighBitsOfAPixelAreIgnored) {
  Framebuffer fb;
  // Only the low four bits count: 0x1F & 15 is 15, so the pixel shows as colour 15.
  fb.pixels[0] = 0x1F;  // written behind the graphics layer's back
  std::vector<std::uint32_t> argb(fb.pixels.size());
  convert_frame(fb, standard_state(), argb.data());
  EXPECT_EQ(argb[0], argb_of(standard_state(), 15));
}

TEST(Letterbox, WholeScaleCentredWithBars) {
  struct Case {
    int w, h;
    Rect expected;
  };
  // The scale is the smaller of w / 640 and h / 480 in whole numbers, at least 1, and half of what
  // remains goes before the picture. For 1919 x 1440 that is min(2, 3) = 2, x = (1919 - 1280) / 2
  // = 319 and y = 240. A window too small gives negative offsets, rounded toward zero: 479 rows
  // give -1 / 2 = 0, and 400 rows give -40.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},  // 3x would need 1440 rows
      {1919, 1440, {319, 240, 1280, 960}},
      {2560, 1440, {320, 0, 1920, 1440}},
      {1000, 479, {180, 0, 640, 480}},     // too small: scale 1, cut
      {600, 400, {-20, -40, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(letterbox(c.w, c.h), c.expected) << c.w << "x" << c.h;
  }
  // A window of no size still gets scale 1, never 0.
  EXPECT_EQ(whole_scale(0, 0), 1);
  EXPECT_EQ(whole_scale(3840, 2160), 4);
}

TEST(Letterbox, PageAreaAloneAtItsOwnLargestScale) {
  // 320 x 250: 1280 x 960 holds it 3 times (4 would need 1000 rows).
  EXPECT_EQ(letterbox(1280, 960, 320, 250), (Rect{160, 105, 960, 750}));
  // The height decides: 640 / 320 is 2 but 480 / 250 is only 1.
  EXPECT_EQ(letterbox(640, 480, 320, 250), (Rect{160, 115, 320, 250}));
  EXPECT_EQ(letterbox(1920, 1080, 320, 250), (Rect{320, 40, 1280, 1000}));
}

TEST(ChangedArea, SmallestRectangleHoldingEveryChangedPixel) {
  Framebuffer before;
  before.set(100, 100, 3);
  // Equal frames give an empty rectangle, so nothing needs redrawing.
  EXPECT_TRUE(changed_area(before, before).empty());
  struct Case {
    std::vector<std::array<int, 3>> pixels;  // x, y, colour set in `after`
    Rect expected;
  };
  // Both end pixels count in the size: in the cursor row x runs from 290 to 308, 19 columns, and y
  // from 33 to 44, 12 rows.
  const Case cases[] = {
      {{{5, 7, 1}}, {5, 7, 1, 1}},
      {{{0, 0, 1}, {639, 479, 2}}, {0, 0, 640, 480}},
      {{{300, 40, 1}, {290, 44, 1}, {308, 33, 1}}, {290, 33, 19, 12}},  // a cursor frame
      {{{100, 100, 0}}, {100, 100, 1, 1}},  // back to 0 is a change too
      {{{100, 100, 3}, {20, 479, 5}}, {20, 479, 1, 1}},  // the same colour is none
  };
  for (const Case& c : cases) {
    // Each case starts from a copy of `before`, so its listed pixels are the only possible
    // differences.
    Framebuffer after = before;
    for (const auto& p : c.pixels) after.set(p[0], p[1], static_cast<std::uint8_t>(p[2]));
    EXPECT_EQ(changed_area(before, after), c.expected);
  }
}

TEST(ConvertArea, OnlyTheAreaIsWritten) {
  Framebuffer fb;
  for (int y = 0; y < kScreenHeight; ++y) {
    // Neighbouring pixels differ in colour, so an area converted one column or row off would show.
    for (int x = 0; x < kScreenWidth; ++x) fb.set(x, y, static_cast<std::uint8_t>((x + y) & 15));
  }
  // The filler's top byte is 0x12, while converted colours have 0xFF there, so an untouched pixel
  // cannot be mistaken for a written one.
  std::vector<std::uint32_t> whole(fb.pixels.size()), part(fb.pixels.size(), 0x12345678u);
  convert_frame(fb, standard_state(), whole.data());
  // It would reach column 659 and row 499; only the 10 x 10 pixels on the screen may be written.
  const Rect area{630, 470, 30, 30};  // cut at the screen's corner
  convert_area(fb, standard_state(), area, part.data());
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::size_t i = Framebuffer::index(x, y);
      const bool inside = x >= 630 && y >= 470;
      // Stops at the first wrong pixel instead of reporting up to 307200 of them.
      ASSERT_EQ(part[i], inside ? whole[i] : 0x12345678u) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace quarmel::platform
