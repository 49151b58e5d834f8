// The row deflater's streams, inflated again by zlib: every kind of
// content a picture or a worst case can hold comes back byte for byte.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>

#include "platform/row_deflate.h"
#include "platform/row_deflate_match.h"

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
  // Rows equal to the one above across the end of the first 64 KB block,
  // so that a repeat at the row's distance is cut there and the next block
  // starts inside it; the rows before and after hold text-like noise.
  std::vector<std::uint8_t> across(161 * 500);
  for (std::size_t r = 0; r < 500; ++r) {
    std::uint8_t* row = &across[161 * r];
    if (r >= 395 && r <= 420) {
      std::copy_n(row - 161, 161, row);
      continue;
    }
    for (std::size_t i = 0; i < 161; ++i) row[i] = static_cast<std::uint8_t>(rng() % 3 ? 0x0F : rng());
  }
  all.push_back({"equal rows across a block's end", across, {161, 4, 1610}});
  // One colour: repeats far longer than 258, at every distance at once.
  all.push_back({"one colour", std::vector<std::uint8_t>(161 * 250, 0x77), {161, 4, 1610}});
  // Rows shorter than the 16 bytes compared at once, and a picture whose
  // last row stops short of them: every place is near an edge.
  std::vector<std::uint8_t> narrow(5 * 40 + 3);
  for (std::size_t i = 0; i < narrow.size(); ++i) {
    narrow[i] = static_cast<std::uint8_t>(i % 5 == 0 || i % 7 == 0 ? rng() % 4 : 0xAB);
  }
  all.push_back({"rows narrower than a span", narrow, {5, 1, 0}});
  std::vector<std::uint8_t> ragged(rows.begin(), rows.begin() + 161 * 9 + 7);
  all.push_back({"a last row cut short", ragged, {161, 4, 1610}});
  // The same glyph-like groups at scattered places: the repeats come from
  // the place seen last, some of them longer than 16 bytes, some of them
  // running to the picture's last byte.
  std::vector<std::uint8_t> words;
  const std::vector<std::uint8_t> glyph{0x0F, 0xF0, 0x00, 0xFF, 0x0F, 0x0F, 0xF0, 0x00,
                                        0xFF, 0xFF, 0x00, 0x0F, 0xF0, 0xF0, 0x0F, 0x00,
                                        0xFF, 0x0F, 0x00, 0xF0};
  while (words.size() < 30000) {
    const std::size_t len = 4 + rng() % (glyph.size() - 3);
    words.insert(words.end(), glyph.begin(), glyph.begin() + static_cast<long>(len));
    for (std::size_t k = rng() % 9; k > 0; --k) words.push_back(static_cast<std::uint8_t>(rng()));
  }
  words.insert(words.end(), glyph.begin(), glyph.end());
  all.push_back({"repeats from the place seen last", words, {161, 4, 1610}});
  // Codes of one symbol: every repeat at distance 1, whose code is the
  // first of the alphabet, or at distance 4, another one.
  all.push_back({"one distance, the first", std::vector<std::uint8_t>(3000, 0x42), {0, 0, 0}});
  std::vector<std::uint8_t> period4;
  for (std::size_t i = 0; i < 3000; ++i) period4.push_back(static_cast<std::uint8_t>(1 + i % 4));
  all.push_back({"one distance, not the first", period4, {0, 4, 0}});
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

TEST(RowDeflate, APictureGivesTheSameStreamWhateverCameBefore) {
  RowDeflater kept;
  const std::vector<Case> all = cases();
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> fresh, again;
    RowDeflater().deflate(c.bytes.data(), c.bytes.size(), c.shape, fresh);
    kept.deflate(c.bytes.data(), c.bytes.size(), c.shape, again);
    EXPECT_EQ(again, fresh);
  }
}

// A repeat at each distance at the edges of a distance code, and of
// lengths at the edges of the length codes: noise, then a copy of its
// start from `distance` back (the distance searched as the row above).
TEST(RowDeflate, RepeatsAtTheEdgesOfEveryCodeComeBack) {
  std::mt19937 rng(5);
  std::vector<std::size_t> distances;
  for (const row_deflate::Code& c : row_deflate::kDistanceCodes) {
    distances.push_back(c.base);
    distances.push_back(c.base + (std::size_t{1} << c.extra) - 1);
  }
  const std::size_t lengths[] = {3, 4, 10, 11, 12, 18, 19, 34, 35, 130, 131, 257, 258, 259, 600};
  RowDeflater deflater;
  for (const std::size_t distance : distances) {
    for (const std::size_t length : lengths) {
      if (length > distance && distance < 8) continue;  // noise that short repeats itself
      SCOPED_TRACE(testing::Message() << "distance " << distance << " length " << length);
      std::vector<std::uint8_t> bytes(distance + length + 20);
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
      const std::vector<std::uint8_t> noise = bytes;
      for (std::size_t i = 0; i < length; ++i) bytes[distance + i] = bytes[i];
      std::vector<std::uint8_t> stream, noise_stream;
      deflater.deflate(bytes.data(), bytes.size(), {distance, 0, 0}, stream);
      int rc = 0;
      ASSERT_EQ(inflated(stream, bytes.size(), rc), bytes);
      ASSERT_EQ(rc, Z_OK);
      // The copy went out as repeats, not as its bytes.
      deflater.deflate(noise.data(), noise.size(), {distance, 0, 0}, noise_stream);
      if (length >= 100) {
        EXPECT_LT(stream.size() + length / 2, noise_stream.size());
      }
    }
  }
}

// The bits of a stream from bit `at` on, first bit lowest.
unsigned bits_at(const std::vector<std::uint8_t>& s, std::size_t at, int n) {
  unsigned v = 0;
  for (int i = 0; i < n; ++i, ++at) v |= ((s[at / 8] >> (at % 8)) & 1u) << i;
  return v;
}

// A block whose code lengths take every kind of run and most lengths:
// lengths 1 to 13 from counts in the Fibonacci series and one byte's code
// of one bit, runs of one length (16) from bytes of equal counts, short
// gaps (0), gaps of 3 to 10 (17) and of 11 or more (18) between the bytes
// used. Its head then sends at least 18 lengths of the code-length code,
// the first four (16, 17, 18 and 0) in use.
TEST(RowDeflate, ABlockUsingEveryRunOfCodeLengthsComesBack) {
  std::mt19937 rng(9);
  std::vector<std::uint8_t> bytes;
  for (std::uint64_t k = 0, a = 1, b = 1; k < 24; ++k, b = a + b, a = b - a) {
    bytes.insert(bytes.end(), a, static_cast<std::uint8_t>(k * 7));
  }
  for (int v = 200; v < 230; ++v) bytes.insert(bytes.end(), 40, static_cast<std::uint8_t>(v));
  for (int v = 240; v < 250; v += 2) bytes.insert(bytes.end(), 3, static_cast<std::uint8_t>(v));
  std::shuffle(bytes.begin(), bytes.end(), rng);
  // Two of one byte before each of the others, never three in a row: that
  // byte's code is of one bit.
  std::vector<std::uint8_t> mixed;
  for (const std::uint8_t b : bytes) mixed.insert(mixed.end(), {255, 255, b});
  bytes = mixed;
  std::vector<std::uint8_t> stream;
  RowDeflater().deflate(bytes.data(), bytes.size(), {0, 0, 0}, stream);
  int rc = 0;
  ASSERT_EQ(inflated(stream, bytes.size(), rc), bytes);
  ASSERT_EQ(rc, Z_OK);
  // After the zlib header: last, kind, HLIT, HDIST, HCLEN, then 3 bits a length.
  const std::size_t head = 16 + 1 + 2 + 5 + 5;
  EXPECT_GE(bits_at(stream, head, 4) + 4, 18u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(bits_at(stream, head + 4 + 3 * i, 3), 0u) << "code-length symbol at place " << i;
  }
  EXPECT_NE(bits_at(stream, head + 4 + 3 * 17, 3), 0u) << "no code of one bit";
}

// The 16 bytes compared at once, by vector instructions or by plain words:
// bit i tells whether byte i equals the one `distance` before it.
TEST(RowDeflate, BothSpanComparesFindEveryEqualByte) {
  std::mt19937 rng(3);
  std::vector<std::uint8_t> bytes(4096);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() : 0x5A);
  for (const std::size_t distance : {1u, 3u, 4u, 8u, 15u, 16u, 17u, 161u, 1610u}) {
    for (std::size_t at = 1610; at + 16 <= bytes.size(); at += 37) {
      std::uint32_t want = 0;
      for (std::size_t i = 0; i < 16; ++i) {
        want |= static_cast<std::uint32_t>(bytes[at + i] == bytes[at + i - distance]) << i;
      }
      ASSERT_EQ(row_deflate::equal_span(&bytes[at], distance), want) << distance << " " << at;
      ASSERT_EQ(row_deflate::equal_span_by_words(&bytes[at], distance), want)
          << distance << " " << at;
    }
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
