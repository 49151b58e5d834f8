// Cell placement in alphanumeric mode: the delimiter rules for the
// background and the underline, and the cursor advance.

#include <gtest/gtest.h>

#include <string_view>

#include "fixture.h"

namespace quarmel::render::testing {
namespace {

constexpr int kInk = 15, kOld = 4, kNew = 1;

// Starts each test with one background shown and another set but not yet taken; a test raises the
// waiting flag itself when it wants the change to happen.
class PlacecarTest : public RenderTest {
 protected:
  PlacecarTest() {
    page.coulcar = kInk;
    page.fondaffiche = kOld;
    page.coulfon = kNew;
  }
  // Sets the cursor once, so every character after the first lands where placecar left it.
  void type(int column, int row, std::string_view s) {
    at(column, row);
    for (char c : s) renderer.placecar(c);
  }
  // Samples the last of the cell's ten pixel rows, where the underline is drawn and the letters
  // used here leave the background visible.
  int bottom_row_colour(int column, int row) const {
    return pixel(cell_x(column) + 6, cell_y(row) + 9);
  }
};

TEST_F(PlacecarTest, ASpaceOpensAZoneOnlyWhileAChangeWaits) {
  page.attente = 1;
  type(1, 2, "A B");
  EXPECT_EQ(page.fond.get(1, 2), kOld);
  EXPECT_EQ(page.fond.get(2, 2), kNew) << "the space is drawn with the new background";
  EXPECT_EQ(page.fond.get(3, 2), kNew);
  EXPECT_EQ(page.zone.get(2, 2), page::zone_of(kNew, 0));
  // Only the cell that opens a zone records one; the cells after it hold 0 and just share its
  // background.
  EXPECT_EQ(page.zone.get(3, 2), 0);
  EXPECT_EQ(pixel(cell_x(2), cell_y(2)), kNew);
  EXPECT_EQ(page.curX, 4);
  EXPECT_EQ(page.attente, 0);
  page.coulfon = 2;  // set with nothing waiting: the next space is no delimiter
  renderer.placecar(' ');
  EXPECT_EQ(page.fond.get(4, 2), kNew);
  EXPECT_EQ(page.zone.get(4, 2), 0);
}

TEST_F(PlacecarTest, DownloadedSetShowsTheZoneToo) {
  page.queljeu0 = 1;
  type(1, 2, "A");
  EXPECT_EQ(page.fond.get(1, 2), kOld);
  EXPECT_EQ(page.drcs.get(1, 2), 'A');
}

TEST_F(PlacecarTest, UnderlineStartsAfterTheNextSpace) {
  page.souligne = 1;
  page.attente = 1;
  type(1, 2, "AB CD");
  // The space takes the waiting change but is not underlined itself: A and B keep the old
  // background, the space has the new one, and C and D are underlined.
  const int soul[] = {0, 0, 0, 1, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(page.soul.get(1 + i, 2), soul[i]) << "column " << 1 + i;
    EXPECT_EQ(bottom_row_colour(1 + i, 2), soul[i] ? kInk : (i < 2 ? kOld : kNew))
        << "column " << 1 + i;
  }
  EXPECT_EQ(page.soulaffiche, 1);
  EXPECT_EQ(page.zone.get(3, 2), page::zone_of(kNew, 1));
}

TEST_F(PlacecarTest, AGlyphOverADelimiterEndsItsZone) {
  page.attente = 1;
  type(1, 2, "A B");
  at(2, 2);  // over the space that opened the zone
  // Called once the cursor is back on the delimiter, before the overwrite.
  page.captefon();
  renderer.placecar('x');
  EXPECT_EQ(page.zone.get(2, 2), 0);
  // The cell to the left was drawn in the old colour but recorded no zone, so with the space's
  // zone gone nothing on the row sets a background.
  EXPECT_EQ(page.fond.get(2, 2), 0) << "the row's first zone, black";
  EXPECT_EQ(page.fondaffiche, 0) << "the next cell is back in the first zone";
}

TEST_F(PlacecarTest, DoubleWidthMovesTwoColumnsAndWrapsFromColumn40) {
  page.largeur = 1;
  type(38, 5, "A");
  EXPECT_EQ(page.curX, 40);
  // Column 40 has room for only half of a double-width character; it is still placed there with
  // tail 2, and the cursor wraps to the next row.
  renderer.placecar('B');
  EXPECT_EQ(page.curX, 1);
  EXPECT_EQ(page.curY, 6);
  EXPECT_EQ(page.tail.get(40, 5), 2);
}

TEST_F(PlacecarTest, DoubleHeightWrapsTwoRows) {
  page.hauteur = 1;
  type(40, 5, "A");
  EXPECT_EQ(page.curX, 1);
  // A double-height line takes two rows, so the wrap goes from row 5 to 7.
  EXPECT_EQ(page.curY, 7);
}

TEST_F(PlacecarTest, KeepsTheLastByteAsReceived) {
  type(1, 1, "x");
  EXPECT_EQ(page.derncar, 'x');
  page.mode = 1;
  renderer.placecar(0x7F);
  EXPECT_EQ(page.derncar, 0x7F);
}

TEST_F(PlacecarTest, CodesOutsideTheSetDrawBlankAndStayInTheTable) {
  // As signed bytes, -1 and -128 are 0xFF and 0x80, which would index before the start of a glyph
  // table if used as they are.
  for (int code : {0x00, 0x10, 0x1F, -1, -128}) {
    for (int mode = 0; mode <= 2; ++mode) {
      for (int bank = 0; bank <= 1; ++bank) {
        page.mode = static_cast<std::int8_t>(mode);
        page.queljeu0 = page.queljeu1 = static_cast<std::int8_t>(bank);
        at(20, 20);
        renderer.placecar(static_cast<std::int8_t>(code));
        // Built-in mosaics are placed too but not compared, since their blocks come from the bits
        // of the code and need not be blank.
        if (mode != 1 || bank == 1) {
          EXPECT_EQ(cell_rows(20, 20, kInk), (std::array<std::uint8_t, 10>{}))
              << "code " << code << " mode " << mode << " bank " << bank;
        }
      }
    }
  }
}

// After a download the decoder may leave the cursor on the raw bytes of the
// sequence, such as column 0x20 of row 0x23: a character placed then must
// neither land on the screen around the page nor touch the border column
// or row 25 of the page arrays.
TEST_F(PlacecarTest, CursorOutsideThePageDrawsAndRecordsNothing) {
  page.soulaffiche = 1;
  page.souligne = 1;
  const page::Page before = page;
  const platform::Framebuffer screen = gfx.framebuffer();
  struct Pos {
    int column, row;
  };
  // Covers positions just past each edge as well as the limits of a signed byte.
  for (Pos p : {Pos{0x20, 0x23}, Pos{0, 5}, Pos{0, 0}, Pos{41, 5}, Pos{12, 25}, Pos{127, 127},
                Pos{-100, 3}, Pos{5, -1}, Pos{-128, -128}}) {
    for (int mode = 0; mode <= 2; ++mode) {
      // Bit 0 is double height and bit 1 double width, so 0 to 3 cover the four sizes.
      for (int size = 0; size < 4; ++size) {
        page.mode = static_cast<std::int8_t>(mode);
        page.hauteur = size & 1;
        page.largeur = size >> 1;
        at(p.column, p.row);
        renderer.dessinecar('A');
        // The position is set again so that placecar starts from the same place whatever the draw
        // before it did to the cursor.
        at(p.column, p.row);
        renderer.placecar('A');
      }
    }
  }
  // The planes are compared one by one because the loop itself changes the mode, size and cursor
  // of the page.
  EXPECT_TRUE(page.ecran == before.ecran && page.fond == before.fond && page.coul == before.coul &&
              page.soul == before.soul && page.modg == before.modg && page.tail == before.tail &&
              page.drcs == before.drcs);
  EXPECT_TRUE(gfx.framebuffer() == screen);
}

}  // namespace
}  // namespace quarmel::render::testing
