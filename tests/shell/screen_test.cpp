// The application screen, checked against its drawing rules region by
// region: outlines, gaps and interiors of the framed boxes, the bars, the
// background around everything, the title with its shadow, the key buttons
// with their bevels and the captions.

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>
#include <vector>

#include "platform/dos_runtime.h"
#include "platform/font8x8.h"
#include "shell/shell.h"

namespace quarmel::shell {
namespace {

using platform::Framebuffer;

struct Rect {
  int l, t, r, b;
  bool contains(int x, int y) const { return x >= l && x <= r && y >= t && y <= b; }
};

// Every pixel of the rectangle has colour c; says where the first one that
// does not is.
::testing::AssertionResult filled(const Framebuffer& fb, Rect q, int c) {
  for (int y = q.t; y <= q.b; ++y)
    for (int x = q.l; x <= q.r; ++x)
      if (fb.at(x, y) != c)
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is " << int{fb.at(x, y)} << ", not " << c;
  return ::testing::AssertionSuccess();
}

// Every pixel of the rectangle's four edges has colour c.
::testing::AssertionResult outline(const Framebuffer& fb, Rect q, int c) {
  for (auto e : {Rect{q.l, q.t, q.r, q.t}, Rect{q.l, q.b, q.r, q.b}, Rect{q.l, q.t, q.l, q.b},
                 Rect{q.r, q.t, q.r, q.b}}) {
    auto r = filled(fb, e, c);
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// The ring of pixels strictly between two nested rectangles.
::testing::AssertionResult gap(const Framebuffer& fb, Rect outer, Rect inner, int c) {
  for (int y = outer.t + 1; y < outer.b; ++y)
    for (int x = outer.l + 1; x < outer.r; ++x)
      if (!inner.contains(x, y) && fb.at(x, y) != c)
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is " << int{fb.at(x, y)} << ", not " << c;
  return ::testing::AssertionSuccess();
}

// The dots of `text` in the 8x8 font at (x, y) have colour `ink`; with a
// `paper` of 0..15 the other dots of its cells have that colour.
::testing::AssertionResult text_at(const Framebuffer& fb, int x, int y, const std::string& text,
                                   int ink, int paper = -1) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = platform::kFont8x8[static_cast<unsigned char>(text[i])];
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        const int px = x + 8 * static_cast<int>(i) + col, py = y + row;
        const bool dot = (glyph[static_cast<std::size_t>(row)] >> (7 - col)) & 1;
        const int want = dot ? ink : paper;
        if (want >= 0 && fb.at(px, py) != want)
          return ::testing::AssertionFailure()
                 << "character " << i << " of \"" << text << "\": (" << px << ", " << py
                 << ") is " << int{fb.at(px, py)} << ", not " << want;
      }
  }
  return ::testing::AssertionSuccess();
}

struct Box {
  const char* name;
  Rect white;
};

// The four framed boxes: white outline, grey 1 inside, grey 7 (6 at top and
// bottom) inside for the three boxes and 7 all round for the page frame.
const Box kBoxes[] = {
    {"mask", {19, 24, 621, 51}},
    {"path", {19, 64, 621, 91}},
    {"file list", {19, 103, 137, 377}},
    {"page frame", {279, 104, 621, 377}},
};

Rect inner_grey(const Box& b) {
  const int dy = std::string(b.name) == "page frame" ? 7 : 6;
  return {b.white.l + 7, b.white.t + dy, b.white.r - 7, b.white.b - dy};
}

class Screen : public ::testing::Test {
 protected:
  Screen() : rt(kb, platform::DosTree{.current_drive = 'C', .drives = {}}), sys(rt) {
    traceecran(sys);
  }
  const Framebuffer& fb() const { return sys.graphics.framebuffer(); }

  platform::Keyboard kb;
  platform::DosRuntime rt;
  System sys;
};

TEST_F(Screen, EntersTheModeAndLoadsTheColourPalette) {
  EXPECT_TRUE(sys.graphics.in_graphics_mode());
  EXPECT_EQ(sys.shell.graphdriver, platform::VGA);
  EXPECT_EQ(sys.shell.noirblanc, 0);
  const auto& st = sys.graphics.palette_state();
  EXPECT_EQ(st.registers[static_cast<std::size_t>(st.palette.colors[6])],
            (platform::Rgb6{20, 15, 30}));
}

TEST_F(Screen, EachFramedBoxHasItsOutlinesGapAndBlackInterior) {
  for (const Box& b : kBoxes) {
    SCOPED_TRACE(b.name);
    const Rect w = b.white;
    const Rect g1{w.l + 1, w.t + 1, w.r - 1, w.b - 1};
    const Rect g2 = inner_grey(b);
    EXPECT_TRUE(outline(fb(), w, 15));
    EXPECT_TRUE(outline(fb(), g1, 7));
    EXPECT_TRUE(gap(fb(), g1, g2, 6));
    EXPECT_TRUE(outline(fb(), g2, 7));
    EXPECT_TRUE(filled(fb(), {g2.l + 1, g2.t + 1, g2.r - 1, g2.b - 1}, 0));
  }
}

TEST_F(Screen, TheInteriorsAreWhereTheOtherPartsWrite) {
  EXPECT_TRUE(filled(fb(), {27, 31, 613, 44}, 0));    // mask
  EXPECT_TRUE(filled(fb(), {27, 71, 613, 84}, 0));    // path
  EXPECT_TRUE(filled(fb(), {27, 110, 129, 370}, 0));  // file list
  EXPECT_TRUE(filled(fb(), {287, 112, 613, 369}, 0)); // page frame, status row included
}

TEST_F(Screen, EveryPixelOutsideTheBoxesAndBarsIsBackground) {
  std::vector<Rect> drawn{{1, 1, 639, 16}, {1, 400, 639, 460}};
  for (const Box& b : kBoxes) drawn.push_back(b.white);
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < platform::kScreenHeight; ++y)
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      bool inside = false;
      for (const Rect& q : drawn) inside = inside || q.contains(x, y);
      if (!inside && fb().at(x, y) != 6) {
        if (wrong++ == 0) first << "(" << x << ", " << y << ") is " << int{fb().at(x, y)};
      }
    }
  EXPECT_EQ(wrong, 0) << first.str();
  // The places the rules name: column 0, row 0, the rows below the key bar.
  EXPECT_TRUE(filled(fb(), {0, 0, 0, 479}, 6));
  EXPECT_TRUE(filled(fb(), {0, 0, 639, 0}, 6));
  EXPECT_TRUE(filled(fb(), {0, 461, 639, 479}, 6));
}

TEST_F(Screen, TitleBarWithTheTitleAndItsShadow) {
  const std::string title = "Quarmel V2.0";
  EXPECT_TRUE(filled(fb(), {1, 1, 639, 1}, 15));
  EXPECT_TRUE(filled(fb(), {1, 16, 639, 16}, 0));
  // The white title at (130, 5), over a black copy at (132, 7), on colour 13.
  Framebuffer want = fb();
  for (int y = 2; y <= 15; ++y)
    for (int x = 1; x <= 639; ++x) want.set(x, y, 13);
  for (auto [x, y, c] : {std::tuple{132, 7, 0}, std::tuple{130, 5, 15}})
    for (std::size_t i = 0; i < title.size(); ++i)
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if ((platform::kFont8x8[static_cast<unsigned char>(title[i])]
                   [static_cast<std::size_t>(row)] >> (7 - col)) & 1)
            want.set(x + 8 * static_cast<int>(i) + col, y + row, static_cast<std::uint8_t>(c));
  EXPECT_EQ(fb(), want) << platform::dump(fb(), 128, 2, 240, 15);
  EXPECT_TRUE(text_at(fb(), 130, 5, title, 15));
  // The shadow shows: some black dots of the copy are not covered.
  int shadow = 0;
  for (int y = 7; y <= 14; ++y)
    for (int x = 132; x < 132 + 8 * 12; ++x) shadow += fb().at(x, y) == 0;
  EXPECT_GT(shadow, 20);
}

TEST_F(Screen, KeyBarLinesAndCaptions) {
  EXPECT_TRUE(filled(fb(), {1, 400, 639, 400}, 0));
  EXPECT_TRUE(filled(fb(), {1, 401, 639, 401}, 15));
  EXPECT_TRUE(filled(fb(), {1, 460, 639, 460}, 0));
  EXPECT_TRUE(filled(fb(), {300, 402, 639, 459}, 13));  // right of the captions
  EXPECT_TRUE(filled(fb(), {1, 402, 39, 437}, 13));     // left of the first button
  EXPECT_TRUE(text_at(fb(), 22, 438, "Bascule    Change    R\x82init", 11, 13));
  EXPECT_TRUE(text_at(fb(), 22, 448, "Couleur    Masque    \x82" "cran", 11, 13));
  // The words start under the buttons.
  EXPECT_TRUE(text_at(fb(), 110, 438, "Change", 11, 13));
  EXPECT_TRUE(text_at(fb(), 190, 448, "\x82" "cran", 11, 13));
}

class Button : public Screen, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(Button, FaceBevelsAndLabel) {
  const int x = GetParam().first, y = 408;
  const std::string label = GetParam().second;
  auto at = [&](int dx, int dy) { return int{fb().at(x + dx, y + dy)}; };
  // Light top and left edges of both squares, dark bottom and right ones.
  EXPECT_TRUE(filled(fb(), {x, y, x + 24, y}, 15));
  EXPECT_TRUE(filled(fb(), {x, y, x, y + 24}, 15));
  EXPECT_TRUE(filled(fb(), {x, y + 25, x + 25, y + 25}, 0));
  EXPECT_TRUE(filled(fb(), {x + 25, y, x + 25, y + 25}, 0));
  EXPECT_TRUE(filled(fb(), {x + 3, y + 3, x + 21, y + 3}, 15));
  EXPECT_TRUE(filled(fb(), {x + 3, y + 3, x + 3, y + 21}, 15));
  EXPECT_TRUE(filled(fb(), {x + 4, y + 22, x + 22, y + 22}, 0));
  EXPECT_TRUE(filled(fb(), {x + 22, y + 4, x + 22, y + 22}, 0));
  // The dark diagonals, drawn last, darken the corners of the light lines.
  EXPECT_EQ(at(25, 0), 0);
  EXPECT_EQ(at(0, 25), 0);
  EXPECT_EQ(at(22, 3), 0);
  EXPECT_EQ(at(3, 22), 0);
  // Diagonals: light at the top left, dark at the other three corners.
  EXPECT_EQ(at(1, 1), 15);
  EXPECT_EQ(at(2, 2), 15);
  EXPECT_EQ(at(24, 1), 0);
  EXPECT_EQ(at(23, 2), 0);
  EXPECT_EQ(at(1, 24), 0);
  EXPECT_EQ(at(2, 23), 0);
  EXPECT_EQ(at(24, 24), 0);
  EXPECT_EQ(at(23, 23), 0);
  // The face: the ring between the squares and the inner square.
  EXPECT_EQ(at(12, 1), 10);
  EXPECT_EQ(at(1, 12), 10);
  EXPECT_EQ(at(12, 24), 10);
  EXPECT_EQ(at(24, 12), 10);
  EXPECT_TRUE(filled(fb(), {x + 4, y + 4, x + 21, y + 9}, 10));
  EXPECT_TRUE(filled(fb(), {x + 4, y + 18, x + 21, y + 21}, 10));
  EXPECT_TRUE(text_at(fb(), x + 6, y + 10, label, 0, 10));
  // Around the button the key bar shows.
  EXPECT_TRUE(filled(fb(), {x - 1, y - 1, x - 1, y + 26}, 13));
  EXPECT_TRUE(filled(fb(), {x + 26, y - 1, x + 26, y + 26}, 13));
}

INSTANTIATE_TEST_SUITE_P(Keys, Button,
                         ::testing::Values(std::pair{40, "F1"}, std::pair{120, "F2"},
                                           std::pair{200, "F3"}));

TEST_F(Screen, LeavesColour11AndSolidFill10ForWhatFollows) {
  EXPECT_EQ(sys.graphics.getcolor(), 11);
  EXPECT_EQ(sys.graphics.getfillcolor(), 10);
}

// Playback and the chooser clear the path and mask boxes by flood fill from
// (300, 75) and (300, 35) with border 7: the inner grey outline must close
// each interior, or the fill would run over the screen.
TEST_F(Screen, TheBoxesAreClosedForTheFillsThatClearThem) {
  struct Clear {
    int seed_y;
    Rect interior, grey;
  };
  for (const Clear& c : {Clear{75, {27, 71, 613, 84}, {26, 70, 614, 85}},
                         Clear{35, {27, 31, 613, 44}, {26, 30, 614, 45}}}) {
    sys.graphics.setcolor(11);
    sys.graphics.outtextxy(32, c.interior.t + 4, "C:\\OLD\\PATH.VDT");
    const Framebuffer before = fb();
    sys.graphics.setfillstyle(platform::SOLID_FILL, 0);
    sys.graphics.floodfill(300, c.seed_y, 7);
    EXPECT_TRUE(filled(fb(), c.interior, 0));
    Framebuffer outside = fb();
    for (int y = c.interior.t; y <= c.interior.b; ++y)
      for (int x = c.interior.l; x <= c.interior.r; ++x)
        outside.set(x, y, before.at(x, y));
    EXPECT_EQ(outside, before) << "the fill ran out of the box";
  }
}

}  // namespace
}  // namespace quarmel::shell
