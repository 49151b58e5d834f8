// Flood fill: the nested frames of the application screen, fills through
// pixels that already had the fill colour, and the seeds that fill nothing.

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <random>
#include <vector>

#include "platform/graphics.h"

namespace quarmel::platform {
namespace {

class Fill : public ::testing::Test {
 protected:
  void SetUp() override { g.initgraph(nullptr, nullptr, ""); }
  int count(int colour) const {
    int n = 0;
    for (std::uint8_t p : g.framebuffer().pixels) n += p == colour;
    return n;
  }
  Graphics g;
};

// The page frame and the mask box as the application screen draws them.
TEST_F(Fill, NestedFramesOfTheApplicationScreen) {
  g.setcolor(15);
  g.rectangle(279, 104, 621, 377);
  g.setfillstyle(SOLID_FILL, 6);
  g.floodfill(1, 1, 15);
  EXPECT_EQ(g.getpixel(0, 0), 6);
  EXPECT_EQ(g.getpixel(639, 479), 6);
  EXPECT_EQ(g.getpixel(278, 200), 6);
  EXPECT_EQ(g.getpixel(279, 200), 15);
  EXPECT_EQ(g.getpixel(280, 200), 0);  // the inside of the white outline stays 0
  EXPECT_EQ(count(0), 341 * 272);

  g.setcolor(7);
  g.rectangle(280, 105, 620, 376);
  g.rectangle(286, 111, 614, 370);
  g.floodfill(285, 110, 7);
  EXPECT_EQ(dump(g.framebuffer(), 277, 102, 290, 115),
            "66666666666666\n"
            "66666666666666\n"
            "66ffffffffffff\n"
            "66f77777777777\n"
            "66f76666666666\n"
            "66f76666666666\n"
            "66f76666666666\n"
            "66f76666666666\n"
            "66f76666666666\n"
            "66f76666677777\n"
            "66f76666670000\n"
            "66f76666670000\n"
            "66f76666670000\n"
            "66f76666670000\n");
  EXPECT_EQ(g.getpixel(450, 240), 0);  // the page area is untouched
  EXPECT_EQ(count(0), 327 * 258);

  g.setcolor(15);
  g.rectangle(19, 24, 621, 51);
  g.setcolor(7);
  g.rectangle(20, 25, 620, 50);
  g.rectangle(26, 30, 614, 45);
  g.setfillstyle(SOLID_FILL, 0);
  g.floodfill(300, 35, 7);
  EXPECT_EQ(g.getpixel(27, 31), 0);
  EXPECT_EQ(g.getpixel(613, 44), 0);
  EXPECT_EQ(g.getpixel(25, 31), 6);  // the gap is the screen background, not filled
  EXPECT_EQ(count(0), 327 * 258 + 587 * 14);
}

// Pixels of the fill colour inside the region do not stop the fill: the
// region beyond them is painted too.
TEST_F(Fill, PassesThroughPixelsAlreadyOfTheFillColour) {
  g.setcolor(7);
  g.rectangle(10, 10, 40, 30);
  g.setfillstyle(SOLID_FILL, 4);
  g.bar(11, 20, 39, 20);  // a fill-coloured wall across the box
  g.setcolor(2);
  g.line(11, 25, 39, 25);  // and a wall of another colour
  g.floodfill(20, 15, 7);
  for (int y = 11; y <= 29; ++y) {
    for (int x = 11; x <= 39; ++x) ASSERT_EQ(g.getpixel(x, y), 4) << x << "," << y;
  }
  EXPECT_EQ(g.getpixel(9, 15), 0);
  EXPECT_EQ(g.getpixel(10, 15), 7);
}

// A region that winds around obstacles, reached only through narrow gaps
// above and below: the fill follows every turn (4-connected, no diagonal).
TEST_F(Fill, FollowsASerpentineAndStopsAtDiagonalGaps) {
  g.setcolor(15);
  g.rectangle(0, 0, 60, 60);
  for (int x = 10; x <= 50; x += 10) {
    if (x % 20 == 10) g.line(x, 1, x, 55);
    else g.line(x, 5, x, 59);
  }
  // A pocket closed but for a diagonal gap.
  g.line(52, 40, 56, 40);
  g.line(52, 44, 56, 44);
  g.line(52, 40, 52, 44);
  g.line(56, 40, 56, 43);
  g.putpixel(56, 44, 0);
  g.putpixel(57, 45, 0);
  g.setfillstyle(SOLID_FILL, 3);
  g.floodfill(5, 5, 15);
  EXPECT_EQ(g.getpixel(15, 58), 3);
  EXPECT_EQ(g.getpixel(45, 2), 3);
  EXPECT_EQ(g.getpixel(58, 58), 3);
  EXPECT_EQ(g.getpixel(54, 42), 0) << dump(g.framebuffer(), 50, 38, 60, 46);
  EXPECT_EQ(g.getpixel(61, 5), 0);  // outside the white square
}

TEST_F(Fill, SeedsThatFillNothing) {
  g.setcolor(7);
  g.rectangle(10, 10, 20, 20);
  g.setfillstyle(SOLID_FILL, 5);
  const Framebuffer before = g.framebuffer();
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
           {10, 10}, {15, 20}, {-1, 5}, {640, 5}, {5, 480}, {INT_MIN, INT_MAX}}) {
    g.floodfill(x, y, 7);
    EXPECT_TRUE(g.framebuffer() == before) << x << "," << y;
  }
  g.floodfill(15, 15, 0x17);  // the border colour keeps its low four bits
  EXPECT_EQ(g.getpixel(15, 15), 5);
  EXPECT_EQ(g.getpixel(9, 9), 0);
}

// What a fill from (sx, sy) should leave: every pixel a plain
// breadth-first search reaches through pixels not of the border colour
// takes the paint.
Framebuffer reference_fill(const Framebuffer& before, int sx, int sy, int border, int paint) {
  Framebuffer want = before;
  if (!Framebuffer::inside(sx, sy) || before.at(sx, sy) == border) return want;
  std::vector<bool> seen(want.pixels.size());
  std::deque<std::pair<int, int>> todo{{sx, sy}};
  seen[Framebuffer::index(sx, sy)] = true;
  while (!todo.empty()) {
    const auto [x, y] = todo.front();
    todo.pop_front();
    want.set(x, y, static_cast<std::uint8_t>(paint));
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int nx = x + dx, ny = y + dy;
      if (!Framebuffer::inside(nx, ny) || seen[Framebuffer::index(nx, ny)]) continue;
      if (before.at(nx, ny) == border) continue;
      seen[Framebuffer::index(nx, ny)] = true;
      todo.push_back({nx, ny});
    }
  }
  return want;
}

// Random scribbles in several colours, some of them the fill colour: the
// fill paints exactly what a plain breadth-first search finds.
TEST_F(Fill, MatchesABreadthFirstSearchOnRandomScribbles) {
  std::mt19937 rng(99);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    g.initgraph(nullptr, nullptr, "");
    std::uniform_int_distribution<int> xs(-20, 660), ys(-20, 500), colours(0, 4);
    for (int n = 0; n < 150; ++n) {
      g.setcolor(colours(rng));
      g.line(xs(rng), ys(rng), xs(rng), ys(rng));
      g.rectangle(xs(rng), ys(rng), xs(rng), ys(rng));
    }
    const int border = colours(rng), paint = colours(rng);
    const int sx = xs(rng), sy = ys(rng);
    const Framebuffer want = reference_fill(g.framebuffer(), sx, sy, border, paint);
    g.setfillstyle(SOLID_FILL, paint);
    g.floodfill(sx, sy, border);
    ASSERT_TRUE(g.framebuffer() == want);
  }
}

// Border pixels scattered at random, from a few to most of the screen, and
// seeds at its corners and edges: runs of every length end at every
// position of the eight pixels looked at together, and at the edges of the
// screen, holes and pockets everywhere.
TEST_F(Fill, MatchesABreadthFirstSearchOnScatteredBorders) {
  std::mt19937 rng(7);
  const std::pair<int, int> seeds[] = {{0, 0},   {639, 0},   {0, 479}, {639, 479},
                                       {320, 0}, {0, 240},   {639, 240}, {317, 243}};
  for (const int percent : {2, 20, 40, 55, 70}) {
    for (const auto& [sx, sy] : seeds) {
      SCOPED_TRACE(::testing::Message() << percent << "% at " << sx << "," << sy);
      g.initgraph(nullptr, nullptr, "");
      std::uniform_int_distribution<int> hundred(0, 99), colours(0, 3);
      Framebuffer& fb = g.framebuffer();
      for (std::uint8_t& p : fb.pixels) {
        // Border 5; the other pixels in colours 0..3, the paint among them.
        p = static_cast<std::uint8_t>(hundred(rng) < percent ? 5 : colours(rng));
      }
      fb.pixels[Framebuffer::index(sx, sy)] = 1;  // the seed is open
      const Framebuffer want = reference_fill(g.framebuffer(), sx, sy, 5, 2);
      g.setfillstyle(SOLID_FILL, 2);
      g.floodfill(sx, sy, 5);
      ASSERT_TRUE(g.framebuffer() == want);
    }
  }
}

TEST_F(Fill, WholeScreenWithoutABorder) {
  g.putpixel(300, 200, 9);
  g.setfillstyle(SOLID_FILL, 12);
  g.floodfill(639, 479, 14);
  EXPECT_EQ(count(12), kScreenWidth * kScreenHeight);
}

}  // namespace
}  // namespace quarmel::platform
