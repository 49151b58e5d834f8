// The row deflater's streams, inflated again by zlib: every kind of
// content a picture or a worst case can hold comes back byte for byte.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>

#include "platform/row_deflate.h"

namespace quarmel::platform {
namespace {

std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& stream, std::size_t size,
                                   int& rc) {
  std::vector<std::uint8_t> back(size + 16);
  uLongf n = back.size();
  rc = uncompress(back.data(), &n, stream.data(), stream.size());
  back.resize(n);
  return back;
}

struct Case {
  const char* name;
  std::vector<std::uint8_t> bytes;
  RowShape shape;
};

std::vector<Case> cases() {
  std::mt19937 rng(7);
  std::vector<Case> all;
  all.push_back({"nothing", {}, {161, 4, 1610}});
  all.push_back({"one byte", {7}, {161, 4, 1610}});
  all.push_back({"zeros beyond the window", std::vector<std::uint8_t>(100000, 0), {161, 4, 1610}});
  std::vector<std::uint8_t> noise(5000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  all.push_back({"noise", noise, {161, 4, 1610}});
  // Counts in the Fibonacci series: a Huffman code without a limit on its
  // lengths would be 25 bits deep.
  std::vector<std::uint8_t> skewed;
  for (std::uint64_t k = 0, a = 1, b = 1; k < 26; ++k, b = a + b, a = b - a) {
    skewed.insert(skewed.end(), a, static_cast<std::uint8_t>(k * 7));
  }
  std::shuffle(skewed.begin(), skewed.end(), rng);
  all.push_back({"skewed counts", skewed, {0, 0, 0}});
  // Rows that repeat the one above, runs, cells repeated to the left.
  std::vector<std::uint8_t> rows(161 * 250);
  for (std::size_t r = 0; r < 250; ++r) {
    std::uint8_t* row = &rows[161 * r];
    if (r % 3 == 1) {
      std::copy_n(row - 161, 161, row);
      continue;
    }
    for (std::size_t i = 0; i < 161; ++i) {
      row[i] = static_cast<std::uint8_t>(i % 4 == 0 || rng() % 5 != 0 ? 0x11 * (r % 16) : rng());
    }
  }
  all.push_back({"picture rows", rows, {161, 4, 1610}});
  // A scale-8 screen: its cell above is farther than deflate can reach.
  std::vector<std::uint8_t> wide(2561 * 40);
  for (auto& b : wide) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0);
  all.push_back({"beyond the window", wide, {2561, 32, 25610 * 2}});
  return all;
}

TEST(RowDeflate, ZlibInflatesEveryStreamToTheBytesGiven) {
  RowDeflater deflater;  // one for all, as an encoder keeps it
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> stream{0xAA};  // appended to, not replaced
    deflater.deflate(c.bytes.data(), c.bytes.size(), c.shape, stream);
    ASSERT_EQ(stream[0], 0xAA);
    stream.erase(stream.begin());
    int rc = 0;
    const std::vector<std::uint8_t> back = inflated(stream, c.bytes.size(), rc);
    ASSERT_EQ(rc, Z_OK);
    EXPECT_EQ(back, c.bytes);
  }
}

TEST(RowDeflate, RepeatsCostFarLessThanTheirBytes) {
  const Case rows = cases()[5];
  ASSERT_STREQ(rows.name, "picture rows");
  std::vector<std::uint8_t> stream;
  RowDeflater().deflate(rows.bytes.data(), rows.bytes.size(), rows.shape, stream);
  EXPECT_LT(stream.size(), rows.bytes.size() / 3);
  stream.clear();
  const std::vector<std::uint8_t> zeros(100000, 0);
  RowDeflater().deflate(zeros.data(), zeros.size(), {161, 4, 1610}, stream);
  EXPECT_LT(stream.size(), 1000u);
}

}  // namespace
}  // namespace quarmel::platform
