// Cursor rules of the page model: testposcur brings any move back into the
// page without modular arithmetic, and the page never scrolls.

#include <gtest/gtest.h>

#include "page/page.h"

namespace quarmel::page {
namespace {

struct CursorCase {
  const char* what;
  int x, y, hauteur;
  int want_x, want_y;
};

class TestPosCur : public ::testing::TestWithParam<CursorCase> {};

TEST_P(TestPosCur, BringsTheCursorBackIntoThePage) {
  const CursorCase& c = GetParam();
  Page p;
  p.varinit();
  p.curX = static_cast<std::int8_t>(c.x);
  p.curY = static_cast<std::int8_t>(c.y);
  p.hauteur = static_cast<std::int8_t>(c.hauteur);
  p.testposcur();
  EXPECT_EQ(p.curX, c.want_x) << c.what;
  EXPECT_EQ(p.curY, c.want_y) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, TestPosCur,
    ::testing::Values(
        CursorCase{"inside the page nothing moves", 17, 9, 0, 17, 9},
        CursorCase{"the status row is left alone", 5, 0, 0, 5, 0},
        CursorCase{"column 40 of row 24 stays", 40, 24, 0, 40, 24},
        CursorCase{"past column 40 goes to the next row", 41, 5, 0, 1, 6},
        CursorCase{"past the last row wraps to row 1", 41, 24, 0, 1, 1},
        CursorCase{"double height skips a row", 41, 5, 1, 1, 7},
        CursorCase{"double height from row 23 wraps (25)", 41, 23, 1, 1, 1},
        CursorCase{"double height from row 22 lands on 24", 41, 22, 1, 1, 24},
        CursorCase{"double height from the status row", 41, 0, 1, 1, 2},
        CursorCase{"column 100 is the next row, not column 20", 100, 3, 0, 1, 4},
        CursorCase{"column 127 is the next row too", 127, 3, 0, 1, 4},
        CursorCase{"column 0 of row 1 goes to the status row", 0, 1, 0, 40, 0},
        CursorCase{"column 0 of row 0: row -1 becomes row 1", 0, 0, 0, 40, 1},
        CursorCase{"column 0 of row 12", 0, 12, 0, 40, 11},
        CursorCase{"a negative column is the row above", -5, 12, 0, 40, 11},
        CursorCase{"double height does not matter going back", 0, 12, 1, 40, 11},
        CursorCase{"row 25 becomes row 1", 10, 25, 0, 10, 1},
        CursorCase{"row 100 becomes row 1", 10, 100, 0, 10, 1},
        CursorCase{"a negative row becomes row 1", 10, -3, 0, 10, 1},
        CursorCase{"row 127 past the end: the 8-bit row turns negative", 41, 127, 0, 1, 1}));

struct CaptefonCase {
  const char* what;
  int x, y, mode;
  int fond_left, soul_left;  // what the cell to the left holds
  int want_coulfon, want_fondaffiche, want_soulaffiche;
};

class Captefon : public ::testing::TestWithParam<CaptefonCase> {};

// Registers start at coulfon 4, fondaffiche 5 and soulaffiche 1, so that
// "unchanged" and "taken from the left" can be told apart.
TEST_P(Captefon, TakesBackgroundAndUnderlineFromTheLeft) {
  const CaptefonCase& c = GetParam();
  Page p;
  p.efface_ecran();
  p.varinit();
  p.curX = static_cast<std::int8_t>(c.x);
  p.curY = static_cast<std::int8_t>(c.y);
  p.mode = static_cast<std::int8_t>(c.mode);
  p.coulfon = 4;
  p.fondaffiche = 5;
  p.soulaffiche = 1;
  p.fond.set(c.x - 1, c.y, static_cast<std::int8_t>(c.fond_left));
  p.soul.set(c.x - 1, c.y, static_cast<std::int8_t>(c.soul_left));
  // The cursor cell itself and the cell to the right must not matter.
  p.fond.set(c.x, c.y, 9);
  p.soul.set(c.x, c.y, 1);
  p.captefon();
  EXPECT_EQ(p.coulfon, c.want_coulfon) << c.what;
  EXPECT_EQ(p.fondaffiche, c.want_fondaffiche) << c.what;
  EXPECT_EQ(p.soulaffiche, c.want_soulaffiche) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cells, Captefon,
    ::testing::Values(
        CaptefonCase{"nothing recorded: background kept, underline off", 10, 5, 0, 127, 0, 4, 5, 0},
        CaptefonCase{"coloured cell gives its background", 10, 5, 0, 2, 0, 2, 2, 0},
        CaptefonCase{"black is a colour too", 10, 5, 0, 0, 0, 0, 0, 0},
        CaptefonCase{"underlined cell turns the underline on", 10, 5, 0, 3, 1, 3, 3, 1},
        CaptefonCase{"G2 mode takes the background", 10, 5, 2, 14, 1, 14, 14, 1},
        CaptefonCase{"mosaic mode: background kept, underline taken", 10, 5, 1, 2, 1, 4, 5, 1},
        CaptefonCase{"mosaic mode: underline turned off", 10, 5, 1, 2, 0, 4, 5, 0},
        CaptefonCase{"status row reads its own left cell", 3, 0, 0, 1, 1, 1, 1, 1}));

TEST(CaptefonBorder, ColumnOneAlwaysReadsTheEmptyBorder) {
  for (int row = 0; row <= 24; ++row) {
    Page p;
    p.efface_ecran();
    p.varinit();
    p.curX = 1;
    p.curY = static_cast<std::int8_t>(row);
    p.coulfon = 4;
    p.fondaffiche = 5;
    p.soulaffiche = 1;
    p.captefon();
    EXPECT_EQ(p.coulfon, 4) << "row " << row;
    EXPECT_EQ(p.fondaffiche, 5) << "row " << row;
    EXPECT_EQ(p.soulaffiche, 0) << "row " << row;
  }
}

TEST(CaptefonBorder, AfterAResetNoCellGivesABackground) {
  Page p;
  p.fond.set(7, 7, 3);
  p.soul.set(7, 7, 1);
  p.efface_ecran();
  p.varinit();
  for (int x = 1; x <= 40; ++x) {
    for (int y = 0; y <= 24; ++y) {
      p.curX = static_cast<std::int8_t>(x);
      p.curY = static_cast<std::int8_t>(y);
      p.coulfon = 6;
      p.fondaffiche = 6;
      p.soulaffiche = 1;
      p.captefon();
      ASSERT_EQ(p.coulfon, 6) << x << "," << y;
      ASSERT_EQ(p.fondaffiche, 6) << x << "," << y;
      ASSERT_EQ(p.soulaffiche, 0) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace quarmel::page
