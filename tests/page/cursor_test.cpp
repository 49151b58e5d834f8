// Cursor rules of the page model: testposcur brings any move back into the
// page without modular arithmetic, and the page never scrolls.

#include <gtest/gtest.h>

#include <vector>

#include "page/page.h"

namespace quarmel::page {
namespace {

// One row of the table: x, y and hauteur go into the registers, and want_x and want_y are the
// position expected after testposcur. The values are held as int, but the registers have 8 bits,
// so a new case must stay within -128..127.
struct CursorCase {
  const char* what;
  int x, y, hauteur;
  int want_x, want_y;
};

class TestPosCur : public ::testing::TestWithParam<CursorCase> {};

// The registers are set after varinit, so that nothing it initialises can replace the values of
// the case.
TEST_P(TestPosCur, BringsTheCursorBackIntoThePage) {
  const CursorCase& c = GetParam();
  Page p;
  p.varinit();
  p.curX = static_cast<std::int8_t>(c.x);
  p.curY = static_cast<std::int8_t>(c.y);
  p.hauteur = static_cast<std::int8_t>(c.hauteur);
  // The column is settled first, then the row that results. From column 41 of row 23 with hauteur
  // 1 the row advances by two to 25, which is past 24 and so becomes 1; from row 22 it lands on 24
  // and stays. Column 0 of row 0 goes to column 40 of row -1, which then becomes row 1.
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

// A row's zones, as the delimiters that opened them: column, background,
// underline.
struct Delimiter {
  int column, fond, soul;
};

// The delimiters are written to row 6 whatever y is, so a case with another y checks that zones do
// not leak between rows. The blanks go to row y. Their default lets a case leave them out.
struct ZoneCase {
  const char* what;
  int x, y;
  std::vector<Delimiter> delimiters;  // on row y, or on row 6 when y != 6
  int want_fondaffiche, want_soulaffiche;
  std::vector<int> blank = {};  // columns of row y with nothing recorded
};

class Captefon : public ::testing::TestWithParam<ZoneCase> {};

// Registers start at coulfon 4, fondaffiche 5 and soulaffiche 1, and the
// records left of the cursor say red and underlined, so that a value taken
// from anything but the zones shows.
TEST_P(Captefon, TakesTheZoneTheCursorIsIn) {
  const ZoneCase& c = GetParam();
  // The same result is expected in each of the three modes. A new page for each pass keeps
  // anything captefon changed from reaching the next one.
  for (int mode = 0; mode <= 2; ++mode) {
    Page p;
    p.efface_ecran();
    p.varinit();
    p.curX = static_cast<std::int8_t>(c.x);
    p.curY = static_cast<std::int8_t>(c.y);
    p.mode = static_cast<std::int8_t>(mode);
    p.coulfon = 4;
    p.fondaffiche = 5;
    p.soulaffiche = 1;
    // Filling the row marks its cells as recorded; a cell still at kNoColour would end a zone. No
    // case expects background 4 or 5, so a colour copied from these records or left in the
    // register fails the comparison.
    for (int x = 0; x <= 40; ++x) {
      p.fond.set(x, c.y, 4);
      p.soul.set(x, c.y, 1);
    }
    for (const Delimiter& d : c.delimiters) p.zone.set(d.column, 6, zone_of(d.fond, d.soul));
    // This must follow the fill, which would otherwise cover the blanks. With a delimiter in
    // column 5 and the cursor in column 10, a blank in column 7 cuts the zone off and gives 0 and
    // 0, while one in column 3 or 10 leaves 1 and 1.
    for (const int x : c.blank) p.fond.set(x, c.y, kNoColour);
    p.captefon();
    EXPECT_EQ(p.coulfon, 4) << c.what << ": the background register stays";
    EXPECT_EQ(p.fondaffiche, c.want_fondaffiche) << c.what << ", mode " << mode;
    EXPECT_EQ(p.soulaffiche, c.want_soulaffiche) << c.what << ", mode " << mode;
  }
}

// The search starts one cell left of the cursor. With delimiters in columns 5 and 8, a cursor in
// column 8 therefore gets the zone of column 5, and one in column 10 gets that of column 8. A
// cursor in column 1 has nothing to its left and gets 0 and 0 even with a delimiter under it.
INSTANTIATE_TEST_SUITE_P(
    Zones, Captefon,
    ::testing::Values(
        ZoneCase{"a row without delimiters is black, not underlined", 10, 6, {}, 0, 0},
        ZoneCase{"the zone of a delimiter to the left", 10, 6, {{5, 1, 1}}, 1, 1},
        ZoneCase{"the nearest delimiter to the left", 10, 6, {{5, 1, 1}, {8, 2, 0}}, 2, 0},
        ZoneCase{"a delimiter in the cursor cell is not to its left", 8, 6,
                 {{5, 1, 1}, {8, 2, 0}}, 1, 1},
        ZoneCase{"right of the cursor does not count", 5, 6, {{5, 1, 1}, {8, 2, 0}}, 0, 0},
        ZoneCase{"column 1 always starts the row", 1, 6, {{1, 3, 1}}, 0, 0},
        ZoneCase{"column 2 sees a delimiter in column 1", 2, 6, {{1, 3, 1}}, 3, 1},
        ZoneCase{"another row's zones do not count", 10, 7, {{5, 1, 1}}, 0, 0},
        ZoneCase{"black is a zone too", 10, 6, {{3, 2, 0}, {6, 0, 1}}, 0, 1},
        ZoneCase{"the last column", 40, 6, {{39, 15, 0}}, 15, 0},
        ZoneCase{"a cell with nothing recorded ends the zone", 10, 6, {{5, 1, 1}}, 0, 0, {7}},
        ZoneCase{"and so does the cell left of the cursor", 10, 6, {{5, 1, 1}}, 0, 0, {9}},
        ZoneCase{"one left of the delimiter does not", 10, 6, {{5, 1, 1}}, 1, 1, {3}},
        ZoneCase{"nor does the cursor cell", 10, 6, {{5, 1, 1}}, 1, 1, {10}},
        ZoneCase{"a delimiter past it opens a zone again", 10, 6, {{5, 1, 1}, {8, 2, 0}}, 2, 0,
                 {6}}));

TEST(Zones, ZoneAtIncludesTheCellItselfAndEffaceEcranClearsThem) {
  Page p;
  p.efface_ecran();
  // Black is a recorded colour, unlike kNoColour, so the zone opened in column 4 can reach column
  // 40 through these cells.
  for (int x = 1; x <= 40; ++x) p.fond.set(x, 0, 0);  // drawn, black
  p.zone.set(4, 0, zone_of(5, 1));
  EXPECT_EQ(p.zone_at(3, 0), 0);
  EXPECT_EQ(p.zone_at(4, 0), zone_of(5, 1));
  EXPECT_EQ(p.zone_at(40, 0), zone_of(5, 1));
  p.efface_ecran();
  EXPECT_EQ(p.zone_at(40, 0), 0);
}

// No colour is recorded in row 0 at first, not even under the delimiter. Column 5 still takes the
// zone of column 4, so a delimiter counts before the missing colour of its own cell does. From
// column 6 the search meets the empty column 5 first and gives 0.
TEST(Zones, ZoneShownByAGlyphBeingDrawn) {
  Page p;
  p.efface_ecran();
  p.zone.set(4, 0, zone_of(5, 1));
  EXPECT_EQ(p.zone_shown(4, 0), zone_of(5, 1)) << "a delimiter shows its own zone";
  EXPECT_EQ(p.zone_shown(5, 0), zone_of(5, 1)) << "the cell beside it, nothing recorded yet";
  EXPECT_EQ(p.zone_shown(6, 0), 0) << "past a cell with nothing recorded";
  p.fond.set(5, 0, 5);
  EXPECT_EQ(p.zone_shown(6, 0), zone_of(5, 1)) << "once that cell is drawn";
}

}  // namespace
}  // namespace quarmel::page
