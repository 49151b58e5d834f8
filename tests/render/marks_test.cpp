// The marks record: what a drawn cell shows beyond its code (the mark its
// glyph was drawn over, inverse video, the halves a double size covers),
// for the text of a page.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fixture.h"

namespace quarmel::render::testing {
namespace {

using page::kMarkInverse;
using page::kMarkRightHalf;
using page::kMarkUpperHalf;

// One cell to check after drawing: its marks must equal this byte exactly, so a stray extra bit
// fails too.
struct Expected {
  int column, row;
  std::uint8_t marks;
};

// Only the listed cells are compared, so a neighbour that must stay unmarked needs its own entry
// with 0.
struct Case {
  const char* name;
  std::function<void(Fixture&)> draw;
  std::vector<Expected> cells;
};

// Mode 2 lasts for one character, so it is set again before every code.
void g2(Fixture& f, int code) {
  f.page.mode = 2;
  f.renderer.placecar(static_cast<std::int8_t>(code));
}

void text(Fixture& f, const char* s) {
  for (; *s != 0; ++s) f.renderer.placecar(static_cast<std::int8_t>(*s));
}

// A plain number is the index of the mark under the letter, 0 for none; the kMark flags are or-ed
// together for inverse video and covered halves.
const Case kCases[] = {
    {"acute then e", [](Fixture& f) { f.at(5, 5); g2(f, 0x42); text(f, "e"); },
     {{5, 5, 2}, {6, 5, 0}}},
    {"each mark by its index",
     [](Fixture& f) {
       f.at(5, 5);
       // The index follows the order of this list, not the code's low digit: 0x48 gives 4. A mark
       // keeps the cursor in place and the letter moves it on, so the four pairs fill columns 5 to
       // 8.
       for (int mark : {0x41, 0x42, 0x43, 0x48}) {
         g2(f, mark);
         text(f, "a");
       }
     },
     {{5, 5, 1}, {6, 5, 2}, {7, 5, 3}, {8, 5, 4}}},
    {"a mark, then a letter in another cell",
     [](Fixture& f) { f.at(5, 5); g2(f, 0x42); f.at(9, 5); text(f, "e"); }, {{9, 5, 0}}},
    {"a letter drawn again over an accented one",
     [](Fixture& f) { f.at(5, 5); g2(f, 0x42); text(f, "e"); f.at(5, 5); text(f, "x"); },
     {{5, 5, 0}}},
    {"a symbol of G2 over nothing", [](Fixture& f) { f.at(5, 5); g2(f, 0x23); }, {{5, 5, 0}}},
    {"inverse", [](Fixture& f) { f.page.invers = 1; f.at(5, 5); text(f, "a"); },
     {{5, 5, kMarkInverse}}},
    {"double width",
     [](Fixture& f) { f.page.largeur = 1; f.at(5, 5); text(f, "a"); },
     {{5, 5, 0}, {6, 5, kMarkRightHalf}, {5, 4, 0}}},
    {"double height",
     [](Fixture& f) { f.page.hauteur = 1; f.at(5, 5); text(f, "a"); },
     {{5, 5, 0}, {5, 4, kMarkUpperHalf}, {6, 5, 0}}},
    {"double size in inverse video",
     [](Fixture& f) {
       f.page.largeur = f.page.hauteur = f.page.invers = 1;
       f.at(5, 5);
       text(f, "a");
     },
     {{5, 5, kMarkInverse},
      {6, 5, kMarkRightHalf | kMarkInverse},
      {5, 4, kMarkUpperHalf | kMarkInverse},
      {6, 4, kMarkRightHalf | kMarkUpperHalf | kMarkInverse}}},
    {"double height on row 1 and double width in column 40 are not applied",
     [](Fixture& f) {
       // The upper half would fall in row 0, so that cell must stay at 0.
       f.page.hauteur = 1;
       f.at(5, 1);
       text(f, "a");
       f.page.hauteur = 0;
       f.page.largeur = 1;
       f.at(40, 5);
       text(f, "b");
     },
     {{5, 0, 0}, {5, 1, 0}, {40, 5, 0}}},
    {"a glyph over a right half",
     [](Fixture& f) {
       f.page.largeur = 1;
       f.at(5, 5);
       text(f, "a");
       f.page.largeur = 0;
       // The wide glyph covered columns 5 and 6; drawing on 6 must clear its right-half flag.
       f.at(6, 5);
       text(f, "b");
     },
     {{5, 5, 0}, {6, 5, 0}}},
    {"a mosaic over an accented letter, in inverse video",
     [](Fixture& f) {
       f.at(5, 5);
       g2(f, 0x42);
       text(f, "e");
       f.page.invers = 1;
       // Set after the accented letter, because a G2 character leaves the page in mode 0.
       f.page.mode = 1;
       f.at(5, 5);
       text(f, "\x7f");
     },
     {{5, 5, kMarkInverse}}},
};

TEST(Marks, EachDrawnCellSaysWhatItShows) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case keeps attributes and marks from carrying over.
    Fixture f;
    c.draw(f);
    for (const Expected& e : c.cells) {
      EXPECT_EQ(f.page.marks.get(e.column, e.row), e.marks) << e.column << "," << e.row;
    }
  }
}

TEST(Marks, AMosaicRecordsItsCodeColourAndNormalSize) {
  Fixture f;
  f.page.coulcar = 3;
  // Starts as double size, so reading 0 later proves that the mosaic wrote the record.
  f.page.tail.set(5, 5, 3);
  f.page.mode = 1;
  f.at(5, 5);
  f.renderer.placecar(0x41);
  EXPECT_EQ(f.page.ecran.get(5, 5), 0x41);
  EXPECT_EQ(f.page.coul.get(5, 5), 3);
  EXPECT_EQ(f.page.tail.get(5, 5), 0);
}

}  // namespace
}  // namespace quarmel::render::testing
