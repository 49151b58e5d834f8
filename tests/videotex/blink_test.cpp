// Blinking (ESC 0x48, steady ESC 0x49): a picture shows the visible phase
// unless the renderer is asked for the hidden one, where blinking glyphs
// and mosaics show only their background. The page model is the same in
// both phases.

#include <gtest/gtest.h>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

TEST(Blink, HiddenPhaseShowsOnlyTheBackground) {
  const std::string ff = "\x0c";
  struct Case {
    const char* name;
    std::string stream;
    int column;          // the cell looked at, on row 1
    bool hidden_blank;   // in the hidden phase the cell is all `background`
    char background;
  } cases[] = {
      {"a blinking letter", ff + "\x1b\x48" "A", 1, true, '0'},
      {"on the zone's background", ff + "\x1b\x54 \x1b\x48" "A", 2, true, '1'},
      {"in inverse video the cell's colour", ff + "\x1b\x5d\x1b\x48" "A", 1, true, 'f'},
      {"a blinking mosaic", ff + "\x0e\x1b\x52\x1b\x48\x7f", 1, true, '2'},
      {"steady again after ESC 0x49", ff + "\x1b\x48" "A\x1b\x49" "B", 2, false, '0'},
      {"a cursor addressing ends it", ff + "\x1b\x48" + at(2, 1) + "B", 2, false, '0'},
      {"and so does a form feed", "\x1b\x48" + ff + "A", 1, false, '0'},
      {"a letter that does not blink", ff + "A", 1, false, '0'},
  };
  for (const auto& c : cases) {
    Terminal visible;
    visible.play(c.stream);
    Terminal hidden;
    hidden.renderer().set_blink_hidden(true);
    hidden.play(c.stream);
    const std::string shown = visible.cell_pixels(c.column, 1);
    EXPECT_NE(shown, solid(c.background)) << c.name << ": the visible phase shows the glyph";
    EXPECT_EQ(hidden.cell_pixels(c.column, 1), c.hidden_blank ? solid(c.background) : shown)
        << c.name;
    EXPECT_EQ(hidden.page(), visible.page()) << c.name << ": the same page model";
  }
}

TEST(Blink, DoubleSizeHidesEveryCellItCovers) {
  Terminal t;
  t.renderer().set_blink_hidden(true);
  t.play("\x0c" + at(1, 5) + "\x1b\x4f\x1b\x48" "W");
  for (const auto& [x, y] : {std::pair{1, 4}, {2, 4}, {1, 5}, {2, 5}}) {
    EXPECT_EQ(t.cell_pixels(x, y), solid('0')) << x << "," << y;
  }
  EXPECT_EQ(t.registers("clignote"), "clignote 1");
}

}  // namespace
}  // namespace quarmel::videotex::testing
