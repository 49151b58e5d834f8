// The supplementary set G2 through placement, as a page sends it: SS2 puts
// the decoder in mode 2 for one character; a diacritical mark stays in its
// cell and the next letter is drawn over it without its background.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fixture.h"

namespace quarmel::render::testing {
namespace {

constexpr int kInk = 14, kPaper = 4;

class G2Test : public RenderTest {
 protected:
  G2Test() {
    page.coulcar = kInk;
    page.coulfon = kPaper;
    page.fondaffiche = kPaper;
  }
  void ss2(int code) {
    page.mode = 2;
    renderer.placecar(static_cast<std::int8_t>(code));
  }
  std::array<std::uint8_t, 10> g2_rows(int code) const {
    std::array<std::uint8_t, 10> rows{};
    for (int k = 0; k < 10; ++k) rows[k] = matrice[*Matrice::g2_slot(code) + k];
    return rows;
  }
};

struct Accented {
  int mark;
  char letter;
};

class AccentThenLetter : public G2Test, public ::testing::WithParamInterface<Accented> {};

TEST_P(AccentThenLetter, DrawsOneCellWithBoth) {
  const auto [mark, letter] = GetParam();
  at(12, 7);
  ss2(mark);
  EXPECT_EQ(page.curX, 12) << "a mark leaves the cursor on its cell";
  EXPECT_EQ(page.mode, 0);
  EXPECT_EQ(page.acc, 1);
  renderer.placecar(letter);

  auto expected = g0_rows(letter);
  const auto accent = g2_rows(mark);
  for (int k = 0; k < 10; ++k) expected[k] |= accent[k];
  EXPECT_EQ(cell_rows(12, 7, kInk), expected) << dump_cells(12, 7, 1, 1);
  auto paper = expected;
  for (auto& r : paper) r = static_cast<std::uint8_t>(~r);
  EXPECT_EQ(cell_rows(12, 7, kPaper), paper);
  EXPECT_TRUE(untouched(13, 7));

  EXPECT_EQ(page.ecran.get(12, 7), letter);
  EXPECT_EQ(page.modg.get(12, 7), 0);
  EXPECT_EQ(page.acc, 0);
  EXPECT_EQ(page.curX, 13);
  EXPECT_EQ(page.derncar, letter);
}

INSTANTIATE_TEST_SUITE_P(Marks, AccentThenLetter,
                         ::testing::Values(Accented{0x42, 'e'}, Accented{0x41, 'a'},
                                           Accented{0x43, 'o'}, Accented{0x48, 'i'},
                                           Accented{0x41, 'u'}, Accented{0x4B, 'c'},
                                           Accented{0x4B, 'C'}));

TEST_F(G2Test, DoubleWidthMarkLeavesTheCursorAndTheLetterCoversIt) {
  page.largeur = 1;
  at(20, 4);
  ss2(0x42);
  EXPECT_EQ(page.curX, 20);
  renderer.placecar('e');
  EXPECT_EQ(page.curX, 22);
  const auto e = g0_rows('e');
  const auto acute = g2_rows(0x42);
  for (int k = 0; k < 10; ++k) {
    for (int c = 0; c < 16; ++c) {
      const bool set = ((e[k] | acute[k]) & (0x80 >> (c / 2))) != 0;
      ASSERT_EQ(pixel(cell_x(20) + c, cell_y(4) + k), set ? kInk : kPaper)
          << c << "," << k << "\n"
          << dump_cells(20, 4, 2, 1);
    }
  }
}

TEST_F(G2Test, DoubleHeightLetterOverAMarkKeepsTheDoubleHeightRows) {
  // The letter, drawn without its background over the mark, lies on the
  // same pixel rows as both would at double height: one pixel row lower
  // than a plain doubling, the top pixel row blank.
  page.hauteur = 1;
  page.zone.set(19, 5, page::zone_of(kPaper, 0));  // the row above on paper too
  at(20, 6);
  ss2(0x43);
  renderer.placecar('o');
  const auto o = g0_rows('o');
  const auto circumflex = g2_rows(0x43);
  for (int j = 0; j < 20; ++j) {
    const int dots = j == 0 ? 0 : (o[(j - 1) / 2] | circumflex[(j - 1) / 2]);
    for (int c = 0; c < 8; ++c) {
      ASSERT_EQ(pixel(cell_x(20) + c, cell_y(5) + j), (dots & (0x80 >> c)) ? kInk : kPaper)
          << c << "," << j << "\n"
          << dump_cells(20, 5, 1, 2);
    }
  }
}

// At every size the letter over a mark adds only its set dots, each dot
// coefx pixels wide: the mark's dots and background stay around them,
// the upper half of a tall glyph in the background of the row above (black
// here, no zone being open there).
struct Size {
  const char* name;
  bool wide, tall;
};

void PrintTo(const Size& s, std::ostream* os) { *os << s.name; }

class MarkAtEverySize : public G2Test, public ::testing::WithParamInterface<Size> {};

TEST_P(MarkAtEverySize, LetterAddsOnlyItsDots) {
  const Size size = GetParam();
  page.largeur = size.wide;
  page.hauteur = size.tall;
  at(20, 6);
  ss2(0x43);
  renderer.placecar('o');
  const auto o = g0_rows('o');
  const auto circumflex = g2_rows(0x43);
  const int cx = size.wide ? 2 : 1, cy = size.tall ? 2 : 1;
  const int top = cell_y(6) - (size.tall ? kCellHeight : 0);
  for (int k = 0; k < 10 * cy; ++k) {
    for (int c = 0; c < 8 * cx; ++c) {
      // At double height the top pixel row is blank and dot row d covers
      // pixel rows 2d+1 and 2d+2.
      const int dot_row = size.tall ? (k - 1) / 2 : k, dot_column = c / cx;
      const bool set = !(size.tall && k == 0) &&
                       ((o[dot_row] | circumflex[dot_row]) & (0x80 >> dot_column)) != 0;
      const int paper = size.tall && k < kCellHeight ? 0 : kPaper;
      ASSERT_EQ(pixel(cell_x(20) + c, top + k), set ? kInk : paper)
          << c << "," << k << "\n"
          << dump_cells(20, 5, 2, 2);
    }
  }
  EXPECT_TRUE(untouched(20 + cx, 5, 1, 2));
  EXPECT_EQ(page.acc, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MarkAtEverySize,
                         ::testing::Values(Size{"wide", true, false}, Size{"tall", false, true},
                                           Size{"double", true, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(G2Test, MarksWithoutAGlyphMoveOnAndLeaveTheNextCellsBackground) {
  for (int code = 0x44; code <= 0x47; ++code) {
    Fixture f;
    f.page.coulcar = kInk;
    f.page.fondaffiche = kPaper;
    f.at(5, 5);
    f.page.mode = 2;
    f.renderer.placecar(static_cast<std::int8_t>(code));
    EXPECT_EQ(f.cell_rows(5, 5, kInk), f.g0_rows(code)) << "code " << code;
    EXPECT_EQ(f.page.curX, 6);
    EXPECT_EQ(f.page.acc, 1);
    f.renderer.placecar('e');
    // The set dots of e are drawn; its clear dots keep what was there.
    EXPECT_EQ(f.cell_rows(6, 5, kInk), f.g0_rows('e'));
    auto clear = f.g0_rows('e');
    for (auto& r : clear) r = static_cast<std::uint8_t>(~r);
    EXPECT_EQ(f.cell_rows(6, 5, kUntouched), clear);
    EXPECT_EQ(f.page.acc, 0);
  }
}

TEST_F(G2Test, SymbolsMoveOnAndWrapLikeG0) {
  at(39, 3);
  page.largeur = 1;
  ss2(0x23);
  EXPECT_EQ(page.curX, 1);
  EXPECT_EQ(page.curY, 4);
  EXPECT_EQ(page.mode, 0);
  // The bottom bar of the pound sign, dot columns 2..5, drawn double width.
  EXPECT_EQ(cell_rows(39, 3, kInk)[7], 0x0F);
  EXPECT_EQ(cell_rows(40, 3, kInk)[7], 0xF0);
}

TEST_F(G2Test, AfterMosaicModeReturnsToAlphanumericAndRepeatsAsG0) {
  page.mode = 1;
  at(5, 5);
  page.mode = 2;
  renderer.placecar(0x23);
  EXPECT_EQ(page.mode, 0);
  EXPECT_EQ(page.derncar, 0x23);
  renderer.placecar(page.derncar);  // a repetition
  EXPECT_EQ(cell_rows(6, 5, kInk), g0_rows('#'));
}

TEST_F(G2Test, SpaceOverAMarkChangesOnlyTheUnderlineButRewritesTheRecords) {
  at(8, 8);
  ss2(0x48);
  const platform::Framebuffer before = gfx.framebuffer();
  page.soulaffiche = 1;
  page.fondaffiche = 2;
  renderer.dessinecar(' ');
  for (int y = cell_y(8); y < cell_y(9); ++y) {
    for (int x = cell_x(8); x < cell_x(9); ++x) {
      EXPECT_EQ(pixel(x, y), y == cell_y(8) + 9 ? kInk : before.at(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(page.fond.get(8, 8), 2);
  EXPECT_EQ(page.ecran.get(8, 8), ' ');
  EXPECT_EQ(page.soul.get(8, 8), 1);
}

}  // namespace
}  // namespace quarmel::render::testing
