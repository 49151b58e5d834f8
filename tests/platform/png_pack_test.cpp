// Screen rows packed into 4-bit pixels, by every path the machine has,
// against the plain definition: pixel x at scale s fills the half bytes
// s*x .. s*x+s-1, the even ones high; only a pixel's low four bits count.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/png_pack.h"

namespace quarmel::platform {
namespace {

std::vector<std::uint8_t> packed_by_definition(const std::vector<std::uint8_t>& src, int width,
                                               int scale) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width * scale + 1) / 2, 0);
  for (int n = 0; n < width * scale; ++n) {
    const int c = src[static_cast<std::size_t>(n / scale)] & 15;
    row[static_cast<std::size_t>(n / 2)] |= static_cast<std::uint8_t>(n % 2 == 0 ? c << 4 : c);
  }
  return row;
}

// Widths around every step of the wide paths (64, 32 and 8 pixels at a
// time) and the widths the exporter makes; the bytes around the row are
// guards that no path may write.
TEST(PngPack, EveryPathPacksEveryWidthAsDefined) {
  std::mt19937 rng(11);
  std::vector<int> widths;
  for (int w = 1; w <= 200; ++w) widths.push_back(w);
  for (const int w : {255, 256, 257, 319, 320, 321, 639, 640}) widths.push_back(w);
  constexpr std::uint8_t kGuard = 0xA5;
  for (const int width : widths) {
    std::vector<std::uint8_t> src(static_cast<std::size_t>(width));
    for (auto& p : src) p = static_cast<std::uint8_t>(rng());  // high bits set too
    for (int scale = 1; scale <= 8; ++scale) {
      SCOPED_TRACE(testing::Message() << "width " << width << " scale " << scale);
      const std::vector<std::uint8_t> want = packed_by_definition(src, width, scale);
      std::vector<std::uint8_t> got(want.size() + 64, kGuard);
      pack_row(src.data(), width, scale, got.data());
      ASSERT_EQ(std::vector<std::uint8_t>(got.begin(), got.begin() + long(want.size())), want);
      for (std::size_t i = want.size(); i < got.size(); ++i) ASSERT_EQ(got[i], kGuard) << i;
      if (scale != 1) continue;
      std::vector<std::uint8_t> plain(want.size(), kGuard);
      pack_pairs_plain(src.data(), width, plain.data());
      ASSERT_EQ(plain, want) << "portable path";
      if (packs_with_avx2()) {
        std::vector<std::uint8_t> wide(want.size(), kGuard);
        pack_pairs_avx2(src.data(), width, wide.data());
        ASSERT_EQ(wide, want) << "AVX2 path";
      }
    }
  }
}

}  // namespace
}  // namespace quarmel::platform
