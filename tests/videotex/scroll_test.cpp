// Scrolling: switched on by the protocol sequence ESC 0x3A 0x69 0x43 and
// off by ESC 0x3A 0x6A 0x43. While on, text or a line feed running past
// row 24 moves rows 1..24 up, and a line feed upwards from row 1 moves them
// down; the status row stays.

#include <gtest/gtest.h>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

const std::string kOn = "\x1b\x3a\x69\x43";
const std::string kOff = "\x1b\x3a\x6a\x43";

std::string padded(const std::string& s) { return s + std::string(40 - s.size(), '.'); }

TEST(Scrolling, RowsAndCursorAfterEachMove) {
  const std::string status = at(1, 0) + "S";
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::pair<int, std::string>> rows;  // row, its text
    const char* cursor;
  } cases[] = {
      {"text past the end of row 24 scrolls one row",
       kOn + at(1, 1) + "TOP" + at(1, 24) + std::string(40, 'x') + "y",
       {{0, padded("S")}, {1, padded("")}, {23, std::string(40, 'x')}, {24, padded("y")}},
       "(2,24)"},
      {"a line feed on row 24 scrolls and keeps the column",
       kOn + at(1, 2) + "TWO" + at(5, 24) + "A\x0a",
       {{1, padded("TWO")}, {23, padded("....A")}, {24, padded("")}}, "(6,24)"},
      {"a line feed upwards on row 1 scrolls down",
       kOn + at(1, 24) + "END" + at(3, 1) + "B\x0b",
       {{0, padded("S")}, {1, padded("")}, {2, padded("..B")}, {24, padded("")}}, "(4,1)"},
      {"double height scrolls two rows",
       kOn + at(1, 24) + "\x1b\x4d" + std::string(40, 'h') + "z",
       {{22, std::string(40, 'h')}, {23, padded("")}, {24, padded("z")}}, "(2,24)"},
      {"a tab past the end of row 24 scrolls", kOn + at(39, 24) + "q\x09" "r",
       {{23, padded(std::string(38, '.') + "q")}, {24, padded("r")}}, "(2,24)"},
      {"scrolling off: a line feed on row 24 goes to row 1", kOn + kOff + at(5, 24) + "A\x0a",
       {{23, padded("")}, {24, padded("....A")}}, "(6,1)"},
      {"scrolling off: text wraps to row 1", at(40, 24) + "AB",
       {{1, padded("B")}, {24, padded(std::string(39, '.') + "A")}}, "(2,1)"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(status + c.stream);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(t.row(row), text) << c.name << ", row " << row;
    EXPECT_EQ(t.cursor(), c.cursor) << c.name;
  }
}

TEST(Scrolling, PixelsAndRecordsMoveTogether) {
  Terminal t;
  // A red cell at column 3 of row 5 and a status row letter.
  t.play(at(1, 0) + "S" + kOn + at(2, 5) + "\x1b\x51 " + "\x1b\x41" "X");
  const std::string status = t.cell_pixels(1, 0), cell = t.cell_pixels(3, 5);
  const Cell record = t.cell(3, 5);
  t.play(at(1, 24) + "\x0a\x0a");
  EXPECT_EQ(t.cell_pixels(3, 3), cell);
  EXPECT_EQ(t.cell(3, 3), record);
  EXPECT_EQ(t.cell_pixels(3, 5), solid('0'));
  EXPECT_EQ(t.cell(3, 5), kResetCell);
  EXPECT_EQ(t.cell_pixels(10, 24), solid('0')) << "black rows come in";
  EXPECT_EQ(t.cell_pixels(1, 0), status) << "the status row stays";
  EXPECT_EQ(t.page().zone.get(2, 3), page::zone_of(4, 0)) << "the zones move with their rows";
}

}  // namespace
}  // namespace quarmel::videotex::testing
