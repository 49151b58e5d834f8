// The 8x8 font in code page 437 order, and text drawn with it.

#include <gtest/gtest.h>

#include <bit>
#include <climits>

#include "platform/font8x8.h"
#include "platform/graphics.h"

namespace quarmel::platform {
namespace {

using Glyph = std::array<std::uint8_t, 8>;

TEST(Font, OnlyTheBlankCodesAreBlank) {
  for (int code = 0; code < 256; ++code) {
    // A value-initialised Glyph is eight zero rows, a cell with no dot set.
    const bool blank = kFont8x8[static_cast<std::size_t>(code)] == Glyph{};
    // Comparing the two truths checks both ways: the three blank codes have no dots, and each
    // other code has at least one.
    EXPECT_EQ(blank, code == 0 || code == 0x20 || code == 0xFF) << code;
  }
}

TEST(Font, BlockAndLineCharactersSitWhereCodePage437HasThem) {
  // A glyph is eight rows from the top down, and the highest bit of a row is its leftmost dot. So
  // 0xF0 in each row is the left half of the cell.
  EXPECT_EQ(kFont8x8[0xDB], (Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));  // █
  EXPECT_EQ(kFont8x8[0xDF], (Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));              // ▀
  EXPECT_EQ(kFont8x8[0xDC], (Glyph{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));              // ▄
  EXPECT_EQ(kFont8x8[0xDD], (Glyph{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}));  // ▌
  // ◘ is a full cell with a hole in the middle.
  EXPECT_EQ(kFont8x8[0x08][0], 0xFF);
  EXPECT_EQ(kFont8x8[0x08][7], 0xFF);
  EXPECT_NE(kFont8x8[0x08][3], 0xFF);
  // A row of eight set dots reaches both sides of the cell, which lets horizontal lines join from
  // one character to the next.
  auto full_row = [](const Glyph& g) {
    for (auto r : g) {
      if (r == 0xFF) return true;
    }
    return false;
  };
  // A bit survives the AND of the eight rows only if it is set in each of them, which makes a
  // stroke running unbroken from top to bottom.
  auto common_column = [](const Glyph& g) {
    std::uint8_t all = 0xFF;
    for (auto r : g) all &= r;
    return all != 0;
  };
  // The straight lines must pass one test and fail the other, so a solid block or a cross in their
  // place would be caught. Only the cross passes both.
  EXPECT_TRUE(full_row(kFont8x8[0xC4]) && !common_column(kFont8x8[0xC4]));  // ─
  EXPECT_TRUE(common_column(kFont8x8[0xB3]) && !full_row(kFont8x8[0xB3]));  // │
  EXPECT_TRUE(common_column(kFont8x8[0xC5]) && full_row(kFont8x8[0xC5]));   // ┼
  EXPECT_TRUE(common_column(kFont8x8[0xBA]) && !full_row(kFont8x8[0xBA]));  // ║
  EXPECT_TRUE(full_row(kFont8x8[0xCD]) && !common_column(kFont8x8[0xCD]));  // ═
}

TEST(Font, AccentedLettersAreTheirBaseLetterWithAMark) {
  // é è ê à ç differ from the plain letter; é keeps the body of e and adds a
  // mark above it.
  for (int code : {0x82, 0x8A, 0x88, 0x85, 0x87}) {
    EXPECT_NE(kFont8x8[static_cast<std::size_t>(code)], kFont8x8['e']) << code;
  }
  EXPECT_EQ(kFont8x8[0x82][6], kFont8x8['e'][6]);
  EXPECT_NE(kFont8x8[0x82][0] | kFont8x8[0x82][1], 0);
  EXPECT_NE(kFont8x8['A'], kFont8x8['a']);
  EXPECT_NE(kFont8x8['0'], kFont8x8['O']);
}

// Starts each test on a screen filled with colour 3. As that is neither 0 nor a colour the tests
// draw with, a text that painted its cell's background would show.
class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    g.initgraph(nullptr, nullptr, "");
    g.setfillstyle(SOLID_FILL, 3);
    g.bar(0, 0, 639, 479);  // a background that text must leave alone
  }
  // The pixels a glyph drawn at (x, y) in `colour` over the background.
  void expect_glyph(int x, int y, std::uint8_t code, int colour) {
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        // Pixels off the screen are passed over, so the same check serves glyphs cut by an edge.
        if (!Framebuffer::inside(x + c, y + r)) continue;
        // Column c is bit 7 - c: 0x80 is the left dot and 0x01 the right one.
        const bool dot = kFont8x8[code][static_cast<std::size_t>(r)] & (0x80 >> c);
        ASSERT_EQ(g.getpixel(x + c, y + r), dot ? colour : 3)
            << "code " << int(code) << " at " << x + c << "," << y + r;
      }
    }
  }
  // Counts over the whole screen, so dots that land outside the expected cells are found too.
  int count(int colour) const {
    int n = 0;
    for (std::uint8_t p : g.framebuffer().pixels) n += p == colour;
    return n;
  }
  static int dots(const std::string& s) {
    int n = 0;
    // Read as unsigned because codes such as 0x82 would be negative indexes where char is signed.
    for (unsigned char ch : s) {
      for (auto row : kFont8x8[ch]) n += std::popcount(row);
    }
    return n;
  }
  Graphics g;
};

TEST_F(Text, OuttextxyDrawsOnlyTheSetDotsInTheDrawingColour) {
  // Only the low four bits count: 0x1B draws in colour 11.
  g.setcolor(0x1B);
  // The literal is split because a hex escape takes all the hex digits that follow it, and would
  // swallow the A.
  const std::string text = "Qu\x82" "A\x08";
  g.outtextxy(130, 5, text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    expect_glyph(130 + 8 * static_cast<int>(i), 5, static_cast<std::uint8_t>(text[i]), 11);
  }
  // The cells do not overlap, so the total equals the sum of the glyphs' dots unless something was
  // drawn elsewhere.
  EXPECT_EQ(count(11), dots(text));
  EXPECT_EQ(g.getx(), 0);  // outtextxy leaves the position alone
}

TEST_F(Text, ShadowCopyStaysVisibleUnderTheText) {
  g.setcolor(0);
  g.outtextxy(132, 7, "Q");
  g.setcolor(15);
  g.outtextxy(130, 5, "Q");
  // False outside the cell, so one screen pixel can be tested against both copies of the letter.
  auto dot = [](int x, int y) {
    return x >= 0 && x < 8 && y >= 0 && y < 8 && (kFont8x8['Q'][std::size_t(y)] & (0x80 >> x));
  };
  int shadow = 0;
  // Ten rows and ten columns hold both cells: the text covers x 130 to 137, the shadow 132 to 139.
  for (int y = 5; y < 15; ++y) {
    for (int x = 130; x < 140; ++x) {
      // The text was drawn last and wins, then the shadow, then the background.
      const int want = dot(x - 130, y - 5) ? 15 : dot(x - 132, y - 7) ? 0 : 3;
      shadow += want == 0;
      ASSERT_EQ(g.getpixel(x, y), want) << x << "," << y;
    }
  }
  // Makes sure that enough of the shadow shows for the comparison above to mean something.
  EXPECT_GT(shadow, 4);
}

TEST_F(Text, OuttextAdvancesEightPixelsACharacter) {
  g.setcolor(9);
  g.moveto(32, 116);
  g.outtext("AB");
  EXPECT_EQ(g.getx(), 48);
  EXPECT_EQ(g.gety(), 116);
  g.outtext("\x82");
  EXPECT_EQ(g.getx(), 56);
  expect_glyph(32, 116, 'A', 9);
  expect_glyph(40, 116, 'B', 9);
  expect_glyph(48, 116, 0x82, 9);
  g.outtext("");
  EXPECT_EQ(g.getx(), 56);
  // Three characters need 24 pixels and only 10 are left below INT_MAX, so the position must stop
  // there instead of overflowing.
  g.moveto(INT_MAX - 10, 0);
  g.outtext("ABC");
  EXPECT_EQ(g.getx(), INT_MAX);
}

TEST_F(Text, ClippedAtEveryEdge) {
  g.setcolor(14);
  g.outtextxy(-4, -3, "\xDB\xDB");
  g.outtextxy(636, 476, "\xDB\xDB");
  // The first pair covers x -4 to 11 and y -3 to 4, leaving 12 x 5 pixels on the screen. The
  // second starts 4 pixels from both far edges, leaving 4 x 4.
  EXPECT_EQ(count(14), 12 * 5 + 4 * 4);
  expect_glyph(-4, -3, 0xDB, 14);
  expect_glyph(636, 476, 0xDB, 14);
  const int before = count(14);
  // -8 and 640 are the nearest columns at which a cell is wholly off the screen, -8 and 480 the
  // nearest rows. At the ends of the int range, adding a dot's offset to the position could
  // overflow.
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
           {INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MIN}, {0, INT_MAX}, {-8, 0}, {640, 0},
           {0, -8}, {0, 480}, {INT_MAX - 3, INT_MAX - 3}}) {
    g.outtextxy(x, y, "\xDB");
  }
  EXPECT_EQ(count(14), before);
  // 300 characters advance 2400 pixels, nowhere near enough to reach column 0 from INT_MIN.
  g.outtextxy(INT_MIN, 100, std::string(300, '\xDB'));  // all of it off the left
  EXPECT_EQ(count(14), before);
}

}  // namespace
}  // namespace quarmel::platform
