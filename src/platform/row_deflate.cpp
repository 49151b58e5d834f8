// Deflate with one block of dynamic Huffman codes, in a zlib frame.
//
// The matcher tries, at each byte, only the few distances a screen picture
// repeats itself at, and takes the longest repeat; what none of them
// repeats goes out as a literal. The counts of the symbols give the codes,
// which are sent at the head of the block, themselves run-length coded.

#include "platform/row_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quarmel::platform {

namespace {

constexpr std::size_t kMinMatch = 3, kMaxMatch = 258, kWindow = 32768;
constexpr int kLiteralSymbols = 286, kDistanceSymbols = 30, kLengthSymbols = 19;
constexpr int kEndOfBlock = 256;

struct Code {
  std::uint16_t base;
  std::uint8_t extra;  // bits that follow the symbol
};

constexpr std::array<Code, 29> kLengthCodes{{
    {3, 0},   {4, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 0},
    {11, 1},  {13, 1},  {15, 1},  {17, 1},  {19, 2},  {23, 2},  {27, 2},  {31, 2},
    {35, 3},  {43, 3},  {51, 3},  {59, 3},  {67, 4},  {83, 4},  {99, 4},  {115, 4},
    {131, 5}, {163, 5}, {195, 5}, {227, 5}, {258, 0},
}};

constexpr std::array<Code, 30> kDistanceCodes{{
    {1, 0},     {2, 0},     {3, 0},     {4, 0},     {5, 1},     {7, 1},     {9, 2},
    {13, 2},    {17, 3},    {25, 3},    {33, 4},    {49, 4},    {65, 5},    {97, 5},
    {129, 6},   {193, 6},   {257, 7},   {385, 7},   {513, 8},   {769, 8},   {1025, 9},
    {1537, 9},  {2049, 10}, {3073, 10}, {4097, 11}, {6145, 11}, {8193, 12}, {12289, 12},
    {16385, 13}, {24577, 13},
}};

// The length code of each match length.
constexpr std::array<std::uint8_t, kMaxMatch + 1> kLengthSlot = [] {
  std::array<std::uint8_t, kMaxMatch + 1> slot{};
  std::size_t c = 0;
  for (std::size_t len = kMinMatch; len <= kMaxMatch; ++len) {
    while (c + 1 < kLengthCodes.size() && kLengthCodes[c + 1].base <= len) ++c;
    slot[len] = static_cast<std::uint8_t>(c);
  }
  return slot;
}();

int distance_slot(std::size_t distance) {
  int c = 0;
  while (c + 1 < static_cast<int>(kDistanceCodes.size()) &&
         kDistanceCodes[static_cast<std::size_t>(c) + 1].base <= distance) {
    ++c;
  }
  return c;
}

// The order in which the lengths of the code-length code are sent.
constexpr std::array<std::uint8_t, kLengthSymbols> kLengthOrder{
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The three bytes at `p` (four are read).
std::uint32_t load3(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return std::endian::native == std::endian::little ? v & 0xFFFFFFu : v >> 8;
}

// How many bytes from `a` on equal those from `b` on, up to `max`.
std::size_t match_length(const std::uint8_t* a, const std::uint8_t* b, std::size_t max) {
  std::size_t n = 0;
  for (; n + 8 <= max; n += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) {
      if constexpr (std::endian::native == std::endian::little) {
        return n + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
      }
      break;
    }
  }
  while (n < max && a[n] == b[n]) ++n;
  return n;
}

// Code lengths of a Huffman code for the counts `freq` of `n` symbols, none
// longer than `limit`: built the usual way from the two rarest nodes up;
// while a code comes out too long, the counts are halved (none to zero)
// and it is built again. With fewer than two symbols in use, two get codes
// of one bit, so that the code is complete.
void huffman_lengths(const std::uint32_t* freq, int n, int limit, std::uint8_t* lengths) {
  std::fill(lengths, lengths + n, std::uint8_t{0});
  std::array<std::uint32_t, kLiteralSymbols> count{};
  std::array<int, kLiteralSymbols> symbol{};
  int used = 0;
  for (int s = 0; s < n; ++s) {
    if (freq[s] != 0) symbol[static_cast<std::size_t>(used++)] = s;
  }
  if (used < 2) {
    const int first = used == 1 ? symbol[0] : 0;
    lengths[first] = 1;
    lengths[first == 0 ? 1 : 0] = 1;
    return;
  }
  for (int u = 0; u < used; ++u) {
    count[static_cast<std::size_t>(u)] = freq[symbol[static_cast<std::size_t>(u)]];
  }
  std::array<std::uint32_t, 2 * kLiteralSymbols> weight{};
  std::array<int, 2 * kLiteralSymbols> parent{}, depth{};
  std::array<int, kLiteralSymbols> order{};
  for (;;) {
    for (int u = 0; u < used; ++u) order[static_cast<std::size_t>(u)] = u;
    std::sort(order.begin(), order.begin() + used, [&](int a, int b) {
      return count[static_cast<std::size_t>(a)] < count[static_cast<std::size_t>(b)];
    });
    for (int u = 0; u < used; ++u) {
      weight[static_cast<std::size_t>(u)] = count[static_cast<std::size_t>(order[static_cast<std::size_t>(u)])];
    }
    // Leaves in [0, used) by weight; inner nodes made in [used, next) in
    // the order of their weights, so the two rarest are always at a front.
    int leaf = 0, inner = used, next = used;
    const auto take = [&] {
      if (leaf < used && (inner >= next || weight[static_cast<std::size_t>(leaf)] <=
                                               weight[static_cast<std::size_t>(inner)])) {
        return leaf++;
      }
      return inner++;
    };
    while (next < 2 * used - 1) {
      const int a = take(), b = take();
      weight[static_cast<std::size_t>(next)] =
          weight[static_cast<std::size_t>(a)] + weight[static_cast<std::size_t>(b)];
      parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(b)] = next;
      ++next;
    }
    const int root = next - 1;
    depth[static_cast<std::size_t>(root)] = 0;
    int longest = 0;
    for (int i = root - 1; i >= 0; --i) {
      depth[static_cast<std::size_t>(i)] = depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])] + 1;
      if (i < used) longest = std::max(longest, depth[static_cast<std::size_t>(i)]);
    }
    if (longest <= limit) {
      for (int u = 0; u < used; ++u) {
        const int s = symbol[static_cast<std::size_t>(order[static_cast<std::size_t>(u)])];
        lengths[s] = static_cast<std::uint8_t>(depth[static_cast<std::size_t>(u)]);
      }
      return;
    }
    for (int u = 0; u < used; ++u) {
      count[static_cast<std::size_t>(u)] = (count[static_cast<std::size_t>(u)] >> 1) | 1;
    }
  }
}

// The canonical codes of `lengths`, bit-reversed, as deflate sends them
// (first bit lowest).
void canonical_codes(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
  std::array<int, 16> count{}, next{};
  for (int s = 0; s < n; ++s) ++count[lengths[s]];
  count[0] = 0;
  int code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + count[static_cast<std::size_t>(bits) - 1]) << 1;
    next[static_cast<std::size_t>(bits)] = code;
  }
  for (int s = 0; s < n; ++s) {
    const int len = lengths[s];
    if (len == 0) continue;
    int c = next[static_cast<std::size_t>(len)]++, reversed = 0;
    for (int b = 0; b < len; ++b, c >>= 1) reversed = (reversed << 1) | (c & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
}

// Bits out, first bit lowest, through a 64-bit accumulator, into a buffer
// large enough for the worst case.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}
  void put(std::uint32_t bits, int n) {
    acc_ |= static_cast<std::uint64_t>(bits) << count_;
    count_ += n;
    if (count_ >= 32) {
      for (int i = 0; i < 4; ++i) *out_++ = static_cast<std::uint8_t>(acc_ >> (8 * i));
      acc_ >>= 32;
      count_ -= 32;
    }
  }
  // Out to the last whole byte; returns the end.
  std::uint8_t* finish() {
    for (; count_ > 0; count_ -= 8, acc_ >>= 8) *out_++ = static_cast<std::uint8_t>(acc_);
    count_ = 0;
    return out_;
  }

 private:
  std::uint8_t* out_;
  std::uint64_t acc_ = 0;
  int count_ = 0;
};

// One entry of the run-length coded code lengths: a length 0..15, or 16
// (the previous length again 3..6 times), 17 (3..10 zeros), 18 (11..138
// zeros), with the count in `extra`.
struct LengthRun {
  std::uint8_t symbol, extra;
};

void run_length_code(const std::uint8_t* lengths, int n, std::vector<LengthRun>& runs) {
  for (int i = 0; i < n;) {
    const std::uint8_t v = lengths[i];
    int run = 1;
    while (i + run < n && lengths[i + run] == v) ++run;
    i += run;
    if (v == 0) {
      for (; run >= 11; run -= std::min(run, 138)) {
        runs.push_back({18, static_cast<std::uint8_t>(std::min(run, 138) - 11)});
      }
      if (run >= 3) runs.push_back({17, static_cast<std::uint8_t>(run - 3)}), run = 0;
      for (; run > 0; --run) runs.push_back({0, 0});
      continue;
    }
    runs.push_back({v, 0});
    for (--run; run >= 3; run -= std::min(run, 6)) {
      runs.push_back({16, static_cast<std::uint8_t>(std::min(run, 6) - 3)});
    }
    for (; run > 0; --run) runs.push_back({v, 0});
  }
}

}  // namespace

void RowDeflater::deflate(const std::uint8_t* data, std::size_t size, const RowShape& shape,
                          std::vector<std::uint8_t>& out) {
  // The distances looked at, the row above first: most repeats are there.
  std::array<std::size_t, 4> distance{};
  int distances = 0;
  for (const std::size_t d : {shape.stride, std::size_t{1}, shape.cell_left, shape.cell_above}) {
    if (d == 0 || d > kWindow) continue;
    if (std::find(distance.begin(), distance.begin() + distances, d) != distance.begin() + distances) {
      continue;
    }
    distance[static_cast<std::size_t>(distances++)] = d;
  }
  std::array<int, 4> dslot{};
  for (int c = 0; c < distances; ++c) {
    dslot[static_cast<std::size_t>(c)] = distance_slot(distance[static_cast<std::size_t>(c)]);
  }
  const unsigned all = (1u << distances) - 1;
  const std::size_t farthest = distances > 0 ? *std::max_element(distance.begin(), distance.begin() + distances) : size;
  for (int c = distances; c < 4; ++c) distance[static_cast<std::size_t>(c)] = distance[0];

  std::array<std::uint32_t, kLiteralSymbols> lfreq{};
  std::array<std::uint32_t, kDistanceSymbols> dfreq{};
  tokens_.clear();
  tokens_.reserve(size);
  for (std::size_t pos = 0; pos < size;) {
    const std::size_t max = std::min(kMaxMatch, size - pos);
    std::size_t best = 0;
    int where = 0;
    // Which distances repeat at least the first three bytes, found without
    // a branch each: most bytes of text repeat at none of them.
    unsigned candidates = all;
    if (pos >= farthest && pos + 4 <= size) {
      // Four distances always (the missing ones repeat the first), so that
      // the compiler unrolls the test.
      const std::uint32_t here = load3(data + pos);
      candidates = 0;
      for (std::size_t c = 0; c < 4; ++c) {
        candidates |= static_cast<unsigned>(load3(data + pos - distance[c]) == here) << c;
      }
      candidates &= all;
    }
    for (int c = 0; c < distances && max >= kMinMatch; ++c) {
      const std::size_t d = distance[static_cast<std::size_t>(c)];
      if ((candidates >> c & 1u) == 0 || d > pos) continue;
      // A repeat that differs at the byte after the best one cannot be longer.
      if (best >= kMinMatch && data[pos + best] != data[pos + best - d]) continue;
      const std::size_t len = match_length(data + pos, data + pos - d, max);
      if (len > best) {
        best = len;
        where = c;
        if (len == max) break;
      }
    }
    if (best >= kMinMatch) {
      tokens_.push_back({static_cast<std::uint16_t>(best), static_cast<std::uint8_t>(where)});
      ++lfreq[257 + static_cast<std::size_t>(kLengthSlot[best])];
      ++dfreq[static_cast<std::size_t>(dslot[static_cast<std::size_t>(where)])];
      pos += best;
    } else {
      tokens_.push_back({0, data[pos]});
      ++lfreq[data[pos]];
      ++pos;
    }
  }
  lfreq[kEndOfBlock] = 1;

  std::array<std::uint8_t, kLiteralSymbols> literal_lengths{};
  std::uint8_t* llen = literal_lengths.data();
  huffman_lengths(lfreq.data(), kLiteralSymbols, 15, llen);
  std::array<std::uint8_t, kDistanceSymbols> dlen{};
  huffman_lengths(dfreq.data(), kDistanceSymbols, 15, dlen.data());
  int hlit = kLiteralSymbols, hdist = kDistanceSymbols;
  while (hlit > 257 && llen[hlit - 1] == 0) --hlit;
  while (hdist > 1 && dlen[static_cast<std::size_t>(hdist) - 1] == 0) --hdist;
  // Literal and distance lengths are sent as one sequence.
  std::array<std::uint8_t, kLiteralSymbols + kDistanceSymbols> lengths{};
  std::copy_n(literal_lengths.begin(), hlit, lengths.begin());
  std::copy_n(dlen.begin(), hdist, lengths.begin() + hlit);
  std::vector<LengthRun> runs;
  runs.reserve(static_cast<std::size_t>(hlit + hdist));
  run_length_code(lengths.data(), hlit + hdist, runs);
  std::array<std::uint32_t, kLengthSymbols> cfreq{};
  for (const LengthRun& r : runs) ++cfreq[r.symbol];
  std::array<std::uint8_t, kLengthSymbols> clen{};
  huffman_lengths(cfreq.data(), kLengthSymbols, 7, clen.data());
  int hclen = kLengthSymbols;
  while (hclen > 4 && clen[kLengthOrder[static_cast<std::size_t>(hclen) - 1]] == 0) --hclen;

  std::array<std::uint16_t, kLiteralSymbols> lcode{};
  std::array<std::uint16_t, kDistanceSymbols> dcode{};
  std::array<std::uint16_t, kLengthSymbols> ccode{};
  canonical_codes(llen, kLiteralSymbols, lcode.data());
  canonical_codes(dlen.data(), kDistanceSymbols, dcode.data());
  canonical_codes(clen.data(), kLengthSymbols, ccode.data());

  // At most 15 bits a literal, 48 a repeat of three bytes or more, and the
  // codes' own lengths.
  bits_.resize(2 * size + 1024);
  bits_[0] = 0x78;  // deflate, 32 KB window
  bits_[1] = 0x01;  // fastest, and the header's check
  BitWriter bits(bits_.data() + 2);
  bits.put(1, 1);  // the last block
  bits.put(2, 2);  // dynamic Huffman codes
  bits.put(static_cast<std::uint32_t>(hlit - 257), 5);
  bits.put(static_cast<std::uint32_t>(hdist - 1), 5);
  bits.put(static_cast<std::uint32_t>(hclen - 4), 4);
  for (int i = 0; i < hclen; ++i) bits.put(clen[kLengthOrder[static_cast<std::size_t>(i)]], 3);
  static constexpr int kRunExtra[3] = {2, 3, 7};
  for (const LengthRun& r : runs) {
    bits.put(ccode[r.symbol], clen[r.symbol]);
    if (r.symbol >= 16) bits.put(r.extra, kRunExtra[r.symbol - 16]);
  }
  // Each distance's code with its extra bits, made once: the distances are
  // the same for the whole picture.
  std::array<std::uint32_t, 4> dbits{};
  std::array<int, 4> dcount{};
  for (int c = 0; c < distances; ++c) {
    const auto ds = static_cast<std::size_t>(dslot[static_cast<std::size_t>(c)]);
    const Code& dc = kDistanceCodes[ds];
    dbits[static_cast<std::size_t>(c)] =
        dcode[ds] | static_cast<std::uint32_t>(distance[static_cast<std::size_t>(c)] - dc.base)
                        << dlen[ds];
    dcount[static_cast<std::size_t>(c)] = dlen[ds] + dc.extra;
  }
  for (const Token& t : tokens_) {
    if (t.length == 0) {
      bits.put(lcode[t.value], llen[t.value]);
      continue;
    }
    const std::size_t ls = kLengthSlot[t.length];
    const Code& lc = kLengthCodes[ls];
    bits.put(lcode[257 + ls] | static_cast<std::uint32_t>(t.length - lc.base) << llen[257 + ls],
             llen[257 + ls] + lc.extra);
    bits.put(dbits[t.value], dcount[t.value]);
  }
  bits.put(lcode[kEndOfBlock], llen[kEndOfBlock]);
  out.insert(out.end(), bits_.data(), bits.finish());
  const std::uint32_t adler = libdeflate_adler32(1, data, size);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
}

}  // namespace quarmel::platform
