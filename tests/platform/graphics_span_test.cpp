// putrow8: eight pixels of a row from the bits of a byte, the same pixels
// as eight putpixel calls wherever the span lies, clipped or not; putrows8
// and overrows8: blocks of such rows, all bits drawn or only the set ones.

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace quarmel::platform {
namespace {

constexpr int kBackdrop = 5;  // neither of the colours drawn

class Span : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Graphics* g : {&fast, &slow}) {
      g->initgraph(nullptr, nullptr, "");
      g->setfillstyle(SOLID_FILL, kBackdrop);
      g->bar(0, 0, kScreenWidth - 1, kScreenHeight - 1);
    }
  }
  // The row as putpixel draws it, bit 7 at x; clear bits are left alone
  // when `clear` is negative.
  void reference(int x, int y, std::uint8_t bits, int set, int clear) {
    for (int i = 0; i < 8; ++i) {
      const long long px = static_cast<long long>(x) + i;
      if (px > INT_MAX) break;
      const bool on = (bits & (0x80 >> i)) != 0;
      if (on || clear >= 0) slow.putpixel(static_cast<int>(px), y, on ? set : clear);
    }
  }
  // A block of rows as putpixel draws it, from (x, y) downwards.
  void reference_rows(int x, int y, const std::uint8_t* bits, int count, int set, int clear) {
    for (int i = 0; i < count; ++i) {
      const long long py = static_cast<long long>(y) + i;
      if (py > INT_MAX) break;
      reference(x, static_cast<int>(py), bits[i], set, clear);
    }
  }
  int changed() const {
    int n = 0;
    for (std::uint8_t p : fast.framebuffer().pixels) n += p != kBackdrop;
    return n;
  }
  Graphics fast, slow;
};

TEST_F(Span, BitSevenIsLeftmostAndColoursKeepTheirLowFourBits) {
  fast.putrow8(100, 50, 0xB4, 0x1C, 0x23);  // 1011 0100, colours 12 and 3
  EXPECT_EQ(dump(fast.framebuffer(), 99, 49, 108, 51),
            "5555555555\n"
            "5c3cc3c335\n"
            "5555555555\n");
}

TEST_F(Span, EveryByteDrawsAsEightPutpixels) {
  for (int bits = 0; bits < 256; ++bits) {
    const int x = 8 * (bits % 64), y = 4 * (bits / 64);
    fast.putrow8(x, y, static_cast<std::uint8_t>(bits), 14, 1);
    reference(x, y, static_cast<std::uint8_t>(bits), 14, 1);
  }
  EXPECT_TRUE(fast.framebuffer() == slow.framebuffer());
}

struct Place {
  const char* name;
  int x, y;
  int visible;  // pixels of a single span there on the screen
};
constexpr Place kPlaces[] = {
    {"on screen", 300, 200, 8},
    {"top-left corner", 0, 0, 8},
    {"last whole span of a row", kScreenWidth - 8, kScreenHeight - 1, 8},
    {"cut by the left edge", -3, 10, 5},
    {"one pixel in at the left", -7, 10, 1},
    {"cut by the right edge", kScreenWidth - 5, 10, 5},
    {"one pixel in at the right", kScreenWidth - 1, 10, 1},
    {"left of the screen", -8, 10, 0},
    {"right of the screen", kScreenWidth, 10, 0},
    {"above the screen", 300, -1, 0},
    {"below the screen", 300, kScreenHeight, 0},
    {"x at INT_MAX", INT_MAX, 10, 0},
    {"x a few below INT_MAX", INT_MAX - 3, 10, 0},
    {"x at INT_MIN", INT_MIN, 10, 0},
    {"y at INT_MAX", 300, INT_MAX, 0},
    {"y at INT_MIN", 300, INT_MIN, 0},
};

TEST_F(Span, ClipsAtEveryEdgeAndAtTheIntRange) {
  for (const Place& c : kPlaces) {
    SCOPED_TRACE(c.name);
    SetUp();
    fast.putrow8(c.x, c.y, 0xA5, 9, 0);
    reference(c.x, c.y, 0xA5, 9, 0);
    EXPECT_EQ(changed(), c.visible);
    EXPECT_TRUE(fast.framebuffer() == slow.framebuffer());
  }
}

// A block of ten rows, with a few places of its own where only some of its
// rows are on the screen; the backdrop under the clear bits shows whether
// they were drawn.
TEST_F(Span, BlocksDrawAsTheirRowsWhereverTheyLie) {
  const std::uint8_t bits[10] = {0x00, 0xFF, 0x81, 0x7E, 0xA5, 0x5A, 0x01, 0x80, 0x3C, 0xC3};
  std::vector<Place> places(std::begin(kPlaces), std::end(kPlaces));
  places.push_back({"top rows above the screen", 300, -4, 0});
  places.push_back({"bottom rows below the screen", 300, kScreenHeight - 3, 0});
  places.push_back({"one pixel past the right edge", kScreenWidth - 7, 100, 0});
  places.push_back({"last whole block of the screen", kScreenWidth - 8, kScreenHeight - 10, 0});
  places.push_back({"rows past the int range", 300, INT_MAX - 4, 0});
  for (const Place& c : places) {
    for (const int count : {0, 1, 10}) {
      SCOPED_TRACE(std::string(c.name) + ", rows " + std::to_string(count));
      SetUp();
      fast.putrows8(c.x, c.y, bits, count, 0x1C, 3);
      reference_rows(c.x, c.y, bits, count, 0x1C, 3);
      EXPECT_TRUE(fast.framebuffer() == slow.framebuffer());
      SetUp();
      fast.overrows8(c.x, c.y, bits, count, 0x2E);
      reference_rows(c.x, c.y, bits, count, 0x2E, -1);
      EXPECT_TRUE(fast.framebuffer() == slow.framebuffer());
    }
  }
  // Only the set bits change a pixel: the clear ones keep the backdrop.
  SetUp();
  fast.overrows8(100, 50, bits + 4, 2, 14);
  EXPECT_EQ(dump(fast.framebuffer(), 99, 49, 108, 52),
            "5555555555\n"
            "5e5e55e5e5\n"
            "55e5ee5e55\n"
            "5555555555\n");
}

}  // namespace
}  // namespace quarmel::platform
