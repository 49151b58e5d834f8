// putrow8: eight pixels of a row from the bits of a byte, the same pixels
// as eight putpixel calls wherever the span lies, clipped or not.

#include <gtest/gtest.h>

#include <climits>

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
  // The row as putpixel draws it, bit 7 at x.
  void reference(int x, int y, std::uint8_t bits, int set, int clear) {
    for (int i = 0; i < 8; ++i) {
      const long long px = static_cast<long long>(x) + i;
      if (px > INT_MAX) break;
      slow.putpixel(static_cast<int>(px), y, (bits & (0x80 >> i)) != 0 ? set : clear);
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

TEST_F(Span, ClipsAtEveryEdgeAndAtTheIntRange) {
  struct Case {
    const char* name;
    int x, y;
    int visible;  // pixels of the span on the screen
  };
  const Case cases[] = {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fast.putrow8(c.x, c.y, 0xA5, 9, 0);
    reference(c.x, c.y, 0xA5, 9, 0);
    EXPECT_EQ(changed(), c.visible);
    EXPECT_TRUE(fast.framebuffer() == slow.framebuffer());
  }
}

}  // namespace
}  // namespace quarmel::platform
