// Pages played and told as text: bytes in, the lines of the page out, and
// the colours and attributes of the cells for the terminal's version.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/render_support.h"
#include "exporter/ansi.h"
#include "exporter/export.h"
#include "exporter/page_text.h"

namespace quarmel::exporter {
namespace {

using testing::page_downloading_block;

// The 25 lines of the text of a page.
std::vector<std::string> lines_of(const std::string& text) {
  // Cuts at each newline and keeps what stands before it, so "a\n\n" gives "a" and an empty line.
  // Text after the last newline is not returned; it leaves start short of text.size(), which the
  // expectation below reports.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the last line ends with \\n";
  return lines;
}

// One page on an exporter of its own: the constructor plays the bytes, and the readers then look
// at the state they left. As each Played has its own exporter, a character downloaded by one case
// does not show up in the next.
struct Played {
  PageExporter exporter{Settings{}};
  explicit Played(const std::string& bytes) { exporter.play_bytes(bytes); }
  TextPage cells() { return text_cells(exporter.system().page, exporter.system().matrice); }
  std::vector<std::string> lines() { return lines_of(page_text(cells())); }
  // Columns count from 1 but rows from 0, the status row, so only the column is shifted: cell(2,
  // 1) reads cells_[1][1]. The reference points into cells_, which each call fills again, so read
  // it before the next call or copy the cell.
  const TextCell& cell(int column, int row) {
    cells_ = cells();
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column - 1)];
  }
  TextPage cells_;
};

// The expected line is compared whole, after the blanks at its end are cut; a row that shows
// nothing is therefore "".
struct Case {
  const char* name;
  std::string bytes;  // after a form feed
  int row;
  const char* line;  // that row of the text
};

// The two bytes after 0x1f are the row and the column, each with 0x40 added: \x41\x41 is row 1,
// column 1, and the \x41\x68 used below is row 1, column 0x68 - 0x40 = 40.
const std::string kRow1 = "\x1f\x41\x41";  // cursor to column 1 of row 1
const std::string kRow5 = "\x1f\x45\x41";

// Has to stay below kRow1 and kRow5: objects of one source file are initialised in the order of
// their definitions, and these entries copy both strings. Literals are split before a letter that
// is also a hex digit, as the escape would otherwise swallow it. A double-height character written
// on row 5 fills rows 4 and 5 and is told on row 4. Mosaic bits run left to right, then down: 0x35
// is 0x20 + 1 + 4 + 16, the three left cells, hence the left half block.
const Case kCases[] = {
    {"plain text", kRow1 + "Bonjour", 1, "Bonjour"},
    {"trailing blanks are cut", kRow1 + "ab   \x1b\x54   ", 1, "ab"},
    {"status row", "\x1f\x40\x41" "Etat", 0, "Etat"},
    {"accents over small letters", kRow1 + "\x19\x42" "e\x19\x41" "a\x19\x43o\x19\x48i", 1, "éàôï"},
    {"accents over capitals", kRow1 + "\x19\x42" "E\x19\x41U\x19\x43I", 1, "ÉÙÎ"},
    {"accent over a space", kRow1 + "\x19\x42 x", 1, "´x"},
    {"accent alone", kRow1 + "\x19\x48", 1, "¨"},
    {"accent over a letter Unicode has not with it", kRow1 + "\x19\x42K", 1, "K\u0301"},
    {"accent then a letter elsewhere", kRow1 + "\x19\x42\x1f\x42\x41" "e", 1, "´"},
    {"G2 symbols", kRow1 + "\x19\x23\x19\x30\x19\x6A\x19\x7B\x19\x2E", 1, "£°Œß→"},
    {"G2 code drawn with its G0 glyph", kRow1 + "\x19\x24", 1, "$"},
    {"G0 shapes", kRow1 + "^`{|}~\x7f", 1, "↑─▏|▕▔█"},
    {"mosaics", kRow1 + "\x0e\x21\x40\x60\x7f\x35\x6a\x2a", 1,
     "\U0001FB00\U0001FB1E\U0001FB1E█▌▐\U0001FB09"},
    {"a mosaic space", kRow1 + "\x0e\x20\x21", 1, " \U0001FB00"},
    {"separated mosaics are the same sextants", kRow1 + "\x0e\x1b\x5a\x7f\x23", 1, "█\U0001FB02"},
    {"a mosaic over a letter", kRow1 + "A\x1f\x41\x41\x0e\x7f", 1, "█"},
    {"double width", kRow1 + "\x1b\x4e" "AB", 1, "A B"},
    {"double width in column 40 is not applied", "\x1f\x41\x68\x1b\x4e" "A",
     1, "                                       A"},
    {"double height: the upper row", kRow5 + "\x1b\x4dHi", 4, "Hi"},
    {"double height: the lower row", kRow5 + "\x1b\x4dHi", 5, ""},
    {"double size: the upper row", kRow5 + "\x1b\x4f" "AB", 4, "A B"},
    {"double size: the lower row", kRow5 + "\x1b\x4f" "AB", 5, ""},
    {"double height on row 1 is not applied", kRow1 + "\x1b\x4dHi", 1, "Hi"},
    // x goes over the upper half of H: H is told on the lower row, i above.
    {"double height whose upper half was drawn over", kRow5 + "\x1b\x4dHi\x1f\x44\x41x", 4, "xi"},
    {"double height whose upper half was drawn over, lower", kRow5 + "\x1b\x4dHi\x1f\x44\x41x",
     5, "H"},
    {"double width whose right half was drawn over", kRow1 + "\x1b\x4e" "A\x1b\x4c\x1f\x41\x42z",
     1, "Az"},
    {"a row cleared to its end", kRow1 + "abcdef\x1f\x41\x43\x18", 1, "ab"},
    {"an accented letter cleared", kRow1 + "\x19\x42" "e\x1b\x4e\x19\x42" "e\x1f\x41\x41\x18", 1, ""},
    {"an accented double-height letter cleared", kRow5 + "\x1b\x4d\x19\x42" "e\x1f\x45\x41\x1b\x4d\x18", 4, ""},
    {"a blank downloaded character", kRow1 + "\x1b\x28\x20\x42" "A", 1, ""},
    {"a full downloaded character", page_downloading_block(), 1, "████"},
};

TEST(PageText, CellsShowWhatWasDrawn) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Played p("\x0c" + c.bytes);
    const std::vector<std::string> lines = p.lines();
    // The row is an index on the next line, so a wrong number of lines has to end the test here.
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[static_cast<std::size_t>(c.row)], c.line);
  }
}

// The pattern loaded for A is neither blank nor full, the two kinds the table above shows as a
// space and a full block, so no character of the text can stand for it.
TEST(PageText, ADownloadedPatternIsTheReplacementCharacter) {
  std::string bytes = "\x0c\x1f\x23\x20\x20\x20\x42\x49\x1f\x23\x41\x30";
  bytes += "\x40\x40\x7f\x40\x40\x40\x40\x40\x40\x40\x40\x40\x40\x40";  // a single row of dots
  bytes += "\x1f\x41\x41\x1b\x28\x20\x42" "AB";
  Played p(bytes);
  EXPECT_EQ(p.lines()[1], "\uFFFD");  // B was never loaded: blank
}

// Cutting blanks empties each row but keeps its newline, so the row numbers still match the lines.
TEST(PageText, EmptyPageIsTwentyFiveEmptyLines) {
  Played p("\x0c");
  EXPECT_EQ(page_text(p.cells()), std::string(25, '\n'));
}

TEST(PageText, ColoursAndAttributesOfCells) {
  // Yellow on blue (delimited by a space), inverse, underlined after a space.
  Played p("\x0c" + kRow1 + "\x1b\x43\x1b\x54 A\x1b\x5d" "B" + kRow5 + "\x1b\x5a x");
  // Column 1 holds the space that makes the blue paper take effect, so A is in column 2 and B in
  // column 3. Colours are palette numbers: 14 is yellow, 1 is blue.
  const TextCell& a = p.cell(2, 1);
  EXPECT_EQ(a.character, U'A');
  EXPECT_EQ(a.ink, 14);
  EXPECT_EQ(a.paper, 1);
  EXPECT_FALSE(a.inverse);
  const TextCell& b = p.cell(3, 1);
  // An inverse cell holds its colours already swapped, as they are seen, and keeps the flag as
  // well. Swapping again because the flag is set would undo the effect.
  EXPECT_TRUE(b.inverse);
  EXPECT_EQ(b.ink, 1) << "shown: blue dots on yellow";
  EXPECT_EQ(b.paper, 14);
  EXPECT_FALSE(p.cell(1, 5).underline) << "the space before the underline";
  EXPECT_TRUE(p.cell(2, 5).underline);
  const TextCell never = p.cell(30, 20);
  EXPECT_EQ(never, TextCell{}) << "white on black, a space";
}

TEST(PageText, HalvesOfADoubleSizeTakeItsColourAndUnderline) {
  Played p("\x0c" + kRow5 + "\x1b\x42\x1b\x5a \x1b\x4e" "A" + "\x1f\x48\x41\x1b\x42\x1b\x4f" "D");
  // The space on row 5 is in column 1, so the double-width A covers columns 2 and 3. Its right
  // half is told as a space but must keep the ink and the underline, or the line under the letter
  // would stop halfway.
  const TextCell& right = p.cell(3, 5);
  EXPECT_EQ(right.character, U' ');
  EXPECT_EQ(right.ink, 2);
  EXPECT_TRUE(right.underline);
  // D is written on row 8 in double size and covers rows 7 and 8, columns 1 and 2; the letter is
  // told in the upper left cell.
  EXPECT_EQ(p.cell(1, 7).character, U'D');
  EXPECT_EQ(p.cell(1, 7).ink, 2);
  EXPECT_FALSE(p.cell(1, 7).underline) << "the underline is on the lower row";
  EXPECT_EQ(p.cell(2, 7).ink, 2);
}

// Counts the SGR sequences of a line.
int sgr_count(const std::string& line) {
  int n = 0;
  // Stepping one past each match is enough to find the next one and keeps the loop from meeting
  // the same match for ever.
  for (std::size_t at = 0; (at = line.find("\x1b[", at)) != std::string::npos; ++at) ++n;
  return n;
}

TEST(PageAnsi, OneSequenceWhereTheLookChanges) {
  Played p("\x0c" + kRow1 + "ab\x1b\x41" "cd\x1b\x5d" "ef\x1b\x5a " "gh");
  // Colours go out as RGB values, which is why the palette is passed along with the cells.
  const std::string ansi = page_ansi(p.cells(), p.exporter.system().graphics.palette_state());
  const std::vector<std::string> lines = lines_of(ansi);
  ASSERT_EQ(lines.size(), 25u);
  const std::string white = "38;2;255;255;255", black = "48;2;0;0;0", red = "38;2;255;0;0";
  const std::string& row = lines[1];
  // ab white, cd red, ef inverse (black dots on red, given unswapped for
  // the terminal to swap), a space, gh underlined inverse, then the rest.
  EXPECT_EQ(row.substr(0, row.find("gh") + 2),
            "\x1b[0;" + white + ";" + black + "mab" + "\x1b[0;" + red + ";" + black + "mcd" +
                "\x1b[0;" + red + ";" + black + ";7mef " + "\x1b[0;" + red + ";" + black + ";4;7mgh");
  // Four looks up to gh, a fifth for the blank rest of the row, and the reset make 6. The space
  // after ef adds none: the underline starts only after it, so it shares the look of ef.
  EXPECT_EQ(sgr_count(row), 6) << "the reset at the end of the row counted";
  EXPECT_TRUE(row.ends_with("\x1b[0m"));
  EXPECT_EQ(sgr_count(lines[10]), 2) << "a blank row: one look, then the reset";
}

TEST(PageAnsi, GreyPaletteHonoured) {
  Settings grey;
  grey.grey = true;
  grey.format = Format::ansi;
  // Copied from grey so that the two runs differ in the palette setting alone.
  Settings colour = grey;
  colour.grey = false;
  PageExporter a(grey), b(colour);
  const std::string page = "\x0c" + kRow1 + "\x1b\x41red";
  a.play_bytes(page);
  b.play_bytes(page);
  std::vector<std::uint8_t> out_grey, out_colour;
  std::string error;
  ASSERT_TRUE(a.encode(out_grey, error));
  ASSERT_TRUE(b.encode(out_colour, error));
  const std::string g(out_grey.begin(), out_grey.end()), c(out_colour.begin(), out_colour.end());
  EXPECT_NE(c.find("38;2;255;0;0;48;2;0;0;0mred"), std::string::npos);
  EXPECT_EQ(g.find("38;2;255;0;0m"), std::string::npos);
  // Red is palette entry 4. The expected text is built from the exporter's own palette, so the
  // test holds for whichever grey level red is given.
  const auto rgb = a.system().graphics.palette_state().rgb8(4);
  EXPECT_EQ(rgb[0], rgb[1]) << "a grey";
  EXPECT_NE(g.find("38;2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" +
                   std::to_string(rgb[2]) + ";48;2;0;0;0mred"),
            std::string::npos);
}

}  // namespace
}  // namespace quarmel::exporter
