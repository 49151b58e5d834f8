// Background and underline as zones of a row: a change waits for a
// delimiter (a space while a change waits, or any mosaic character), which
// opens a zone on its row; every alphanumeric glyph shows the zone to its
// left, up to a cell nothing was drawn in since the clear.

#include <gtest/gtest.h>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

// The backgrounds recorded on row `y` from column 1, one hex digit a cell,
// and the underlines, '_' for an underlined cell and '.' for one that is not.
std::string fonds(const Terminal& t, int y, int n) {
  std::string s;
  for (int x = 1; x <= n; ++x) s += "0123456789abcdef?"[std::min(t.cell(x, y).fond & 0xFF, 16)];
  return s;
}
std::string souls(const Terminal& t, int y, int n) {
  std::string s;
  for (int x = 1; x <= n; ++x) s += t.cell(x, y).soul == 1 ? '_' : '.';
  return s;
}

TEST(Zones, BytesInBackgroundsAndUnderlinesOut) {
  const std::string ff = "\x0c";
  struct Case {
    const char* name;
    std::string stream;
    int row;
    const char* fond;
    const char* soul;
  } cases[] = {
      {"a background waits for a space", ff + "\x1b\x54" "AB CD", 1, "00111", "....."},
      {"and so does the underline", ff + "\x1b\x54\x1b\x5a" "AB CD", 1, "00111", "...__"},
      {"a space with nothing waiting opens nothing", ff + "A B", 1, "000", "..."},
      {"underline off waits too", ff + "\x1b\x5a a\x1b\x59" "b c", 1, "00000", ".__.."},
      {"a mosaic opens a zone of its background", ff + "\x1b\x54\x0e!\x0f" "AB", 1, "111",
       "..."},
      {"a mosaic takes the waiting change", ff + "\x1b\x5a\x1b\x54\x0e!\x0f" "A B", 1, "1111",
       "...."},
      {"cursor moves leave the zones", ff + "\x1b\x54" "A BC\x0dX", 1, "0111", "...."},
      {"a glyph over a delimiter ends its zone", ff + "\x1b\x54" "A BC\x08\x08\x08xy", 1,
       "0001", "...."},
      {"each row has its own zones", ff + "\x1b\x54 A\x0a\x0d" "B", 2, "0", "."},
      {"row 2 of the same page", ff + "\x1b\x54 A\x0a\x0d" "B", 1, "11", ".."},
      {"in inverse video the zone colours the dots", ff + "\x1b\x54 \x1b\x5d" "A", 1, "1f",
       ".."},
      {"a double-height delimiter opens the zone on both rows",
       ff + at(1, 5) + "\x1b\x4d\x1b\x54 A", 4, "11", ".."},
      {"the upper half shows the zone of the row above",
       ff + at(1, 4) + "\x1b\x51 xxxx" + at(2, 5) + "\x1b\x4d" "A", 4, "44", ".."},
      {"while the lower half shows its own row's",
       ff + at(1, 4) + "\x1b\x51 xxxx" + at(2, 5) + "\x1b\x4d" "A", 5, "?0", ".."},
      {"clear to end of line with a change waiting", ff + "AB\x1b\x52\x08\x18", 1, "022",
       "..."},
      {"a cell nothing was drawn in ends the zone", ff + "\x1b\x54 A\x09" "B", 1, "11?0",
       "...."},
      {"an underlined one too", ff + "\x1b\x5a SALUT\x09SALUT", 1, "000000?00000",
       "._____......"},
      {"and a mosaic's", ff + "\x0e\x1b\x57!\x0f\x09" "A" + at(5, 1) + "B", 1, "f?0?0",
       "....."},
      {"cells cleared by CAN carry it on", ff + "\x1b\x54 A\x18\x09" "B", 1, "1111", "...."},
      {"the upper half of a double height too",
       ff + at(1, 4) + "\x1b\x51 x" + at(4, 5) + "\x1b\x4d" "A", 4, "44?0", "...."},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(c.stream);
    const int n = static_cast<int>(std::string(c.fond).size());
    EXPECT_EQ(fonds(t, c.row, n), c.fond) << c.name;
    EXPECT_EQ(souls(t, c.row, n), c.soul) << c.name;
  }
}

TEST(Zones, TheDelimiterIsDrawnInTheNewBackgroundAndNotUnderlined) {
  Terminal t;
  t.play("\x0c\x1b\x54\x1b\x5a" "A BC");
  EXPECT_EQ(t.cell_pixels(2, 1), solid('1'));
  EXPECT_EQ(t.pixel(render::cell_x(1), render::cell_y(1) + 9), 0) << "A: black, no underline";
  EXPECT_EQ(t.pixel(render::cell_x(3), render::cell_y(1) + 9), 15) << "B is underlined";
  EXPECT_EQ(t.pixel(render::cell_x(3), render::cell_y(1)), 1) << "on blue";
}

TEST(Zones, DoubleHeightHalvesInTheirRowsZones) {
  Terminal t;
  // Row 4 red from column 1; a double-height space at column 2 of row 5.
  t.play("\x0c" + at(1, 4) + "\x1b\x51 xxxx" + at(2, 5) + "\x1b\x4d ");
  EXPECT_EQ(t.cell_pixels(2, 4), solid('4'));
  EXPECT_EQ(t.cell_pixels(2, 5), solid('0'));
}

}  // namespace
}  // namespace quarmel::videotex::testing
