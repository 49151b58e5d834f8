// Pixels drawn by putpixel, bar, rectangle and line, clipping included.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"

namespace quarmel::platform {
namespace {

using Points = std::set<std::pair<int, int>>;

// Every pixel that is not colour 0.
Points lit(const Graphics& g) {
  // A set ignores the order of drawing, so lines drawn from either end compare equal.
  Points out;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (g.getpixel(x, y) != 0) out.insert({x, y});
    }
  }
  return out;
}

// One flag a pixel: set where the colour is not 0.
using Mask = std::vector<bool>;

// Serves the tests that may light most of the screen, where a set of 307200 points would be slow.
Mask mask(const Graphics& g) {
  Mask out(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) out[Framebuffer::index(x, y)] = g.getpixel(x, y) != 0;
  }
  return out;
}

// The pixels of a rectangle [x1, x2] x [y1, y2] that lie on the screen.
Mask box(long long x1, long long y1, long long x2, long long y2, bool outline_only) {
  Mask out(kScreenWidth * kScreenHeight);
  // The loops are clamped to the screen, so a rectangle spanning the int range still costs at most
  // 640 x 480 steps.
  for (long long y = std::max(y1, 0LL); y <= std::min(y2, 479LL); ++y) {
    for (long long x = std::max(x1, 0LL); x <= std::min(x2, 639LL); ++x) {
      // Edges are judged by the unclipped corners, so a side that is off the screen does not
      // reappear along the border. For (-5, -3) to (4, 6) only column 4 and row 6 show.
      const bool edge = x == x1 || x == x2 || y == y1 || y == y2;
      if (!outline_only || edge) out[Framebuffer::index(int(x), int(y))] = true;
    }
  }
  return out;
}

// Each test begins on a screen of colour 0, which is what lets lit and mask take any other colour
// for something drawn.
class Draw : public ::testing::Test {
 protected:
  void SetUp() override { g.initgraph(nullptr, nullptr, ""); }
  Graphics g;
};

TEST_F(Draw, PutpixelKeepsLowFourBitsAndIgnoresOffScreen) {
  g.putpixel(0, 0, 0x1A);
  g.putpixel(639, 479, 7);
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
           {-1, 0}, {0, -1}, {640, 0}, {0, 480}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}) {
    g.putpixel(x, y, 9);
    // Reading off the screen gives 0, as well as writing there doing nothing.
    EXPECT_EQ(g.getpixel(x, y), 0);
  }
  EXPECT_EQ(g.getpixel(0, 0), 0xA);
  EXPECT_EQ(g.getpixel(639, 479), 7);
  // Catches a write that wrapped: (640, 0) taken as a plain offset would land on (0, 1).
  EXPECT_EQ(lit(g).size(), 2u);
}

// Corners as passed to bar or rectangle, and the same area with its corners in order. The expected
// corners are long long to match box, which works in that type.
struct RectCase {
  const char* name;
  int left, top, right, bottom;
  long long x1, y1, x2, y2;  // the normalised, unclipped rectangle
};

// Shared by the bar and the rectangle tests. The rows ending at -1 or starting at 480 lie just one
// pixel off the screen, where a clipping error of one would show.
const RectCase kRects[] = {
    {"plain", 10, 20, 14, 23, 10, 20, 14, 23},
    {"corners swapped", 14, 23, 10, 20, 10, 20, 14, 23},
    {"other diagonal", 14, 20, 10, 23, 10, 20, 14, 23},
    {"single pixel", 5, 5, 5, 5, 5, 5, 5, 5},
    {"one row", 3, 7, 9, 7, 3, 7, 9, 7},
    {"one column", 3, 7, 3, 12, 3, 7, 3, 12},
    {"whole screen", 0, 0, 639, 479, 0, 0, 639, 479},
    {"over the top left", -5, -3, 4, 6, -5, -3, 4, 6},
    {"over the bottom right", 630, 470, 700, 500, 630, 470, 700, 500},
    {"int range", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {"huge, edges on screen", INT_MIN, 100, 200, INT_MAX, INT_MIN, 100, 200, INT_MAX},
    {"off the left", INT_MIN, 0, -1, 479, INT_MIN, 0, -1, 479},
    {"off the bottom", 0, 480, 639, INT_MAX, 0, 480, 639, INT_MAX},
};

TEST_F(Draw, BarFillsBothCornersInTheFillColourOnly) {
  for (const RectCase& c : kRects) {
    SCOPED_TRACE(c.name);
    g.initgraph(nullptr, nullptr, "");
    // A drawing colour unlike the fill colour, so a bar that used the wrong one fails the colour
    // check below.
    g.setcolor(4);
    // Masked to its low four bits, 0x1C fills with 0xC.
    g.setfillstyle(SOLID_FILL, 0x1C);
    g.bar(c.left, c.top, c.right, c.bottom);
    EXPECT_TRUE(mask(g) == box(c.x1, c.y1, c.x2, c.y2, false));
    for (std::uint8_t p : g.framebuffer().pixels) ASSERT_TRUE(p == 0 || p == 0xC);
  }
}

// A bar's rows are filled in word stores from an aligned boundary, four at
// a time in long runs, with its two ends apart: every width from 1 to 160
// pixels, starting at each of 16 offsets of a row, paints exactly its
// pixels and no neighbour.
TEST_F(Draw, BarOfEveryWidthAtEveryOffsetPaintsExactlyItsRow) {
  // The left edge runs from 3 to 18, which meets each remainder modulo 16 once.
  for (int left = 0; left < 16; ++left) {
    for (int width = 1; width <= 160; ++width) {
      SCOPED_TRACE("left " + std::to_string(left) + ", width " + std::to_string(width));
      g.initgraph(nullptr, nullptr, "");
      g.setfillstyle(SOLID_FILL, 7);
      g.bar(left + 3, 10, left + 2 + width, 10);
      // The widest bar ends at column 177, so this also sees the pixels past the right end of each
      // bar.
      for (int x = 0; x < 200; ++x) {
        const bool inside = x >= left + 3 && x <= left + 2 + width;
        ASSERT_EQ(g.getpixel(x, 10), inside ? 7 : 0) << x;
      }
      ASSERT_EQ(g.getpixel(left + 3, 9), 0);
      ASSERT_EQ(g.getpixel(left + 3, 11), 0);
    }
  }
}

// An empty fill ignores the colour it is given and paints 0 over what was there. Pixel (10, 10),
// one step outside the second bar, keeps the first bar's 5.
TEST_F(Draw, BarWithEmptyFillPaintsColourZero) {
  g.setfillstyle(SOLID_FILL, 5);
  g.bar(0, 0, 20, 20);
  g.setfillstyle(EMPTY_FILL, 5);
  g.bar(5, 5, 9, 9);
  EXPECT_EQ(g.getpixel(5, 5), 0);
  EXPECT_EQ(g.getpixel(9, 9), 0);
  EXPECT_EQ(g.getpixel(10, 10), 5);
}

// A bar remembers the rectangle it painted, so that a bar inside it in
// the same colour stores nothing: every other way of drawing must make it
// forget, or that second bar would leave the drawing on the screen.
TEST_F(Draw, ABarInsideThePaintedOneRepaintsWhatWasDrawnSince) {
  // Full rows alternate with rows that have only their two outer dots, so both set and clear dots
  // are drawn over the bar.
  const std::uint8_t dots[10] = {0xFF, 0x81, 0xFF, 0x81, 0xFF, 0x81, 0xFF, 0x81, 0xFF, 0x81};
  // Each entry puts a colour other than 1 somewhere within the first bar, by a different way into
  // the framebuffer. A new drawing method needs an entry here, or a bar that wrongly skips its
  // work after it would go unnoticed.
  const std::pair<const char*, std::function<void(Graphics&)>> kDrawings[] = {
      {"putpixel", [](Graphics& gr) { gr.putpixel(20, 20, 4); }},
      {"putrow8", [](Graphics& gr) { gr.putrow8(16, 20, 0xA5, 4, 2); }},
      {"putrow8 cut by the edge", [](Graphics& gr) { gr.putrow8(-4, 20, 0xFF, 4, 2); }},
      {"putrows8", [&dots](Graphics& gr) { gr.putrows8(16, 16, dots, 10, 4, 2); }},
      {"overrows8", [&dots](Graphics& gr) { gr.overrows8(16, 16, dots, 10, 4); }},
      {"line", [](Graphics& gr) { gr.line(0, 0, 30, 25); }},
      {"underline", [](Graphics& gr) { gr.line(10, 20, 17, 20); }},
      {"rectangle", [](Graphics& gr) { gr.rectangle(5, 5, 25, 25); }},
      {"floodfill", [](Graphics& gr) {
         // The fill style is shared with bar. It is changed to 4 so that the fill can be seen,
         // then set back to 1, or the bar that follows would paint 4 and fail the check.
         gr.setfillstyle(SOLID_FILL, 4);
         gr.floodfill(20, 20, 15);
         gr.setfillstyle(SOLID_FILL, 1);
       }},
      {"outtextxy", [](Graphics& gr) { gr.outtextxy(8, 16, "AB"); }},
      {"outtext", [](Graphics& gr) {
         gr.moveto(8, 16);
         gr.outtext("AB");
       }},
      {"a bar of another colour",
       [](Graphics& gr) {
         // The inner bar differs in colour, so it has to be painted although it lies within the
         // remembered one. The style returns to 1 for the repaint.
         gr.setfillstyle(SOLID_FILL, 4);
         gr.bar(18, 18, 22, 22);
         gr.setfillstyle(SOLID_FILL, 1);
       }},
      {"a write through the framebuffer",
       [](Graphics& gr) { gr.framebuffer().pixels[Framebuffer::index(20, 20)] = 4; }},
  };
  for (const auto& [name, draw] : kDrawings) {
    SCOPED_TRACE(name);
    // Tried with the very same rectangle and with one strictly inside it, as both lie within the
    // remembered area.
    for (const bool smaller : {false, true}) {
      g.initgraph(nullptr, nullptr, "");
      g.setcolor(4);
      g.setfillstyle(SOLID_FILL, 1);
      g.bar(0, 0, 40, 40);
      draw(g);
      if (smaller) {
        g.bar(5, 5, 30, 30);
      } else {
        g.bar(0, 0, 40, 40);
      }
      // Only the second bar's own area is checked. With the smaller one, what was drawn outside 5
      // to 30 may rightly remain.
      const int from = smaller ? 5 : 0, to = smaller ? 30 : 40;
      for (int y = from; y <= to; ++y) {
        for (int x = from; x <= to; ++x) ASSERT_EQ(g.getpixel(x, y), 1) << x << ", " << y;
      }
    }
  }
  // The screen the mode starts on is painted too: all colour 0.
  g.initgraph(nullptr, nullptr, "");
  // This pixel breaks the all-zero screen. If it did not make the bar forget, the empty bar would
  // find its area already painted in 0 and leave the 4 in place.
  g.putpixel(3, 3, 4);
  g.setfillstyle(EMPTY_FILL, 0);
  g.bar(0, 0, 10, 10);
  EXPECT_EQ(g.getpixel(3, 3), 0);
}

TEST_F(Draw, RectangleDrawsTheFourEdgesInTheDrawingColour) {
  for (const RectCase& c : kRects) {
    SCOPED_TRACE(c.name);
    g.initgraph(nullptr, nullptr, "");
    // 0x17 draws in 7. The fill colour 2 is there to be ignored: the inside of the rectangle must
    // stay 0.
    g.setcolor(0x17);
    g.setfillstyle(SOLID_FILL, 2);
    g.rectangle(c.left, c.top, c.right, c.bottom);
    EXPECT_TRUE(mask(g) == box(c.x1, c.y1, c.x2, c.y2, true));
    for (std::uint8_t p : g.framebuffer().pixels) ASSERT_TRUE(p == 0 || p == 7);
  }
}

TEST_F(Draw, RectangleOfFiveByFourAsAPicture) {
  g.setcolor(15);
  g.rectangle(1, 1, 5, 4);
  // Both corners are included, so 0 to 6 by 0 to 5 gives seven hex digits on each of six lines,
  // each line ended by a newline.
  EXPECT_EQ(dump(g.framebuffer(), 0, 0, 6, 5),
            "0000000\n"
            "0fffff0\n"
            "0f000f0\n"
            "0f000f0\n"
            "0fffff0\n"
            "0000000\n");
}

TEST_F(Draw, DumpTakesCornersInAnyOrderAndClipsToTheScreen) {
  g.putpixel(0, 0, 10);
  g.putpixel(1, 1, 15);
  // The corners are first put in order, then -5 is clipped to 0, which leaves the 2 x 2 pixels at
  // the top left.
  EXPECT_EQ(dump(g.framebuffer(), 1, 1, -5, -5), "a0\n0f\n");
  EXPECT_EQ(dump(g.framebuffer(), 638, 478, INT_MAX, INT_MAX), "00\n00\n");
  // An area wholly off the screen gives an empty string, without even a newline.
  EXPECT_EQ(dump(g.framebuffer(), 640, 0, 700, 10), "");
}

// A line's two ends and the pixels it must light on the screen, clipped ones left out.
struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Points expected;
};

// Pixels in a straight run from (x, y), each one (dx, dy) after the last. Since the result is a
// set, a reversed line can use the same run as the forward one.
Points run(int x, int y, int dx, int dy, int count) {
  Points out;
  for (int i = 0; i < count; ++i) out.insert({x + i * dx, y + i * dy});
  return out;
}

TEST_F(Draw, LineTable) {
  // Where the true line passes halfway between two pixels, the one further along the line wins,
  // counted from the end with the smaller major coordinate. From (0, 0) to (4, 2) the height at x
  // = 1 is 0.5 and gives 1; from (2, 0) to (0, 4) the x at y = 1 is 1.5 and also gives 1. The
  // lines across the int range have a length that does not fit an int, and must light the same
  // pixels as if drawn whole and then cut.
  const LineCase cases[] = {
      {"point", 7, 9, 7, 9, {{7, 9}}},
      {"horizontal", 2, 3, 6, 3, run(2, 3, 1, 0, 5)},
      {"horizontal reversed", 6, 3, 2, 3, run(2, 3, 1, 0, 5)},
      {"vertical", 4, 1, 4, 5, run(4, 1, 0, 1, 5)},
      {"vertical reversed", 4, 5, 4, 1, run(4, 1, 0, 1, 5)},
      {"diagonal", 1, 1, 4, 4, run(1, 1, 1, 1, 4)},
      {"anti-diagonal", 4, 1, 1, 4, run(1, 4, 1, -1, 4)},
      {"shallow", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"shallow reversed", 4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"steep upwards", 2, 0, 0, 4, {{2, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}}},
      {"shallow 1 in 8", 10, 10, 17, 11,
       {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 11}, {15, 11}, {16, 11}, {17, 11}}},
      {"row across the int range", INT_MIN, 5, INT_MAX, 5, run(0, 5, 1, 0, 640)},
      {"column across the int range", 8, INT_MAX, 8, INT_MIN, run(8, 0, 0, 1, 480)},
      {"diagonal across the int range", INT_MIN, INT_MIN, INT_MAX, INT_MAX, run(0, 0, 1, 1, 480)},
      {"diagonal from far off", -1000, -1000, 1000, 1000, run(0, 0, 1, 1, 480)},
      {"anti-diagonal through the corner", -10, 489, 500, -21, run(0, 479, 1, -1, 480)},
      {"off the screen", -100, -5, 800, -1, {}},
      {"off the screen, int range", INT_MIN, INT_MAX, INT_MAX, INT_MAX, {}},
      {"clipped underline", 636, 479, 651, 479, run(636, 479, 1, 0, 4)},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    g.initgraph(nullptr, nullptr, "");
    // The low four bits of 0x2B are 11, the colour checked below; the fill colour 3 must not
    // appear.
    g.setcolor(0x2B);
    g.setfillstyle(SOLID_FILL, 3);
    g.line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit(g), c.expected);
    for (const auto& [x, y] : lit(g)) ASSERT_EQ(g.getpixel(x, y), 11);
  }
}

// For random lines, many with an end off the screen: one pixel per step of
// the major axis, each within half a pixel of the true line, both ends set
// when on the screen, and the same pixels whichever end comes first.
TEST_F(Draw, RandomLinesFollowTheTrueLine) {
  // A fixed seed draws the same lines on each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  // Reaches 300 pixels beyond each side of the 640 x 480 screen.
  std::uniform_int_distribution<int> xs(-300, 940), ys(-300, 780);
  for (int n = 0; n < 400; ++n) {
    const int x1 = xs(rng), y1 = ys(rng), x2 = xs(rng), y2 = ys(rng);
    SCOPED_TRACE(::testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
    g.initgraph(nullptr, nullptr, "");
    g.line(x1, y1, x2, y2);
    const Points forward = lit(g);
    g.initgraph(nullptr, nullptr, "");
    g.line(x2, y2, x1, y1);
    ASSERT_EQ(lit(g), forward);

    // The major axis is the one with the longer extent, x when they are equal. A line has one
    // pixel for each step along it.
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    const double dmajor = steep ? y2 - y1 : x2 - x1;
    const double dminor = steep ? x2 - x1 : y2 - y1;
    std::set<int> majors;
    for (const auto& [x, y] : forward) {
      const int major = steep ? y : x, minor = steep ? x : y;
      const int m0 = steep ? y1 : x1, n0 = steep ? x1 : y1;
      // The insert fails if this step already had a pixel.
      ASSERT_TRUE(majors.insert(major).second) << "two pixels at " << major;
      // Keeps the pixels between the two ends, as the distance check below would also accept
      // pixels on the line's extension.
      ASSERT_GE(major, std::min(m0, steep ? y2 : x2));
      ASSERT_LE(major, std::max(m0, steep ? y2 : x2));
      // The exact minor coordinate at this step, interpolated from the first end. From (0, 0) to
      // (4, 2), step 1 gives 2 * 1 / 4 = 0.5, so a tie passes whichever way it is rounded. The
      // major extent is 0 only when both ends are the same point, and the division is then
      // avoided.
      const double ideal = n0 + (dmajor == 0 ? 0 : dminor * (major - m0) / dmajor);
      ASSERT_LE(std::abs(minor - ideal), 0.5) << x << "," << y;
    }
    if (Framebuffer::inside(x1, y1)) {
      ASSERT_TRUE(forward.count({x1, y1}));
    }
    if (Framebuffer::inside(x2, y2)) {
      ASSERT_TRUE(forward.count({x2, y2}));
    }
    if (Framebuffer::inside(x1, y1) && Framebuffer::inside(x2, y2)) {
      // With both ends on the screen nothing is clipped. As no step has two pixels, this count
      // also proves that there is no gap.
      ASSERT_EQ(forward.size(), static_cast<std::size_t>(std::abs(dmajor)) + 1);
    }
  }
}

}  // namespace
}  // namespace quarmel::platform
