// Deflate in blocks of dynamic Huffman codes, in a zlib frame.
//
// The matcher tries, at each byte, only the few distances a screen picture
// repeats itself at, and takes the longest repeat; what none of them
// repeats goes out as a literal. The counts of a block's symbols give its
// codes, which are sent at its head, themselves run-length coded.

#include "platform/row_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace quarmel::platform {

namespace {

constexpr std::size_t kMinMatch = 3, kMaxMatch = 258, kWindow = 32768;
constexpr std::size_t kBlockBytes = 1 << 16;  // of the picture, in one block
// A repeat at a fixed distance this long is taken without looking further;
// one from the place seen last must be at least `kFarRepeat` long to cost
// fewer bits than its literals, its distance having many extra bits.
constexpr std::size_t kLongRepeat = 16, kFarRepeat = 6;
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

// The distance code of a distance 1..32768: two codes for each power of
// two above 4, told apart by the bit below the highest of distance - 1.
int distance_slot(std::size_t distance) {
  if (distance <= 4) return static_cast<int>(distance) - 1;
  const std::size_t d = distance - 1;
  const int high = std::bit_width(d) - 1;
  return 2 * high + static_cast<int>((d >> (high - 1)) & 1);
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

// How many bytes from `a` on equal those from `b` on, up to `max`. Made in
// place: a call costs more than most repeats take to measure.
[[gnu::always_inline]] inline std::size_t match_length(const std::uint8_t* a, const std::uint8_t* b,
                                                      std::size_t max) {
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
void huffman_lengths(const std::uint32_t* freq, std::size_t n, int limit, std::uint8_t* lengths) {
  std::fill(lengths, lengths + n, std::uint8_t{0});
  std::array<std::size_t, kLiteralSymbols> symbol;
  std::size_t used = 0;
  for (std::size_t s = 0; s < n; ++s) {
    if (freq[s] != 0) symbol[used++] = s;
  }
  if (used < 2) {
    const std::size_t first = used == 1 ? symbol[0] : 0;
    lengths[first] = 1;
    lengths[first == 0 ? 1 : 0] = 1;
    return;
  }
  // Each used symbol's count, and its place among the used ones in the low
  // bits, so that one sort of plain numbers orders them by count (a block's
  // counts are far below 2^23).
  constexpr int kPlaceBits = 9;
  static_assert(kLiteralSymbols <= (1 << kPlaceBits));
  std::array<std::uint32_t, kLiteralSymbols> count;
  for (std::size_t u = 0; u < used; ++u) count[u] = freq[symbol[u]];
  // Written before they are read, for the nodes in use only: not cleared.
  std::array<std::uint32_t, 2 * kLiteralSymbols> weight;
  std::array<std::size_t, 2 * kLiteralSymbols> parent;
  std::array<int, 2 * kLiteralSymbols> depth;
  std::array<std::uint32_t, kLiteralSymbols> order;
  for (;;) {
    for (std::size_t u = 0; u < used; ++u) {
      order[u] = count[u] << kPlaceBits | static_cast<std::uint32_t>(u);
    }
    std::sort(order.begin(), order.begin() + static_cast<long>(used));
    for (std::size_t u = 0; u < used; ++u) {
      order[u] &= (1u << kPlaceBits) - 1;
      weight[u] = count[order[u]];
    }
    // Leaves in [0, used) by weight; inner nodes made in [used, next) in
    // the order of their weights, so the two rarest are always at a front.
    std::size_t leaf = 0, inner = used, next = used;
    const auto take = [&] {
      if (leaf < used && (inner >= next || weight[leaf] <= weight[inner])) return leaf++;
      return inner++;
    };
    while (next < 2 * used - 1) {
      const std::size_t a = take(), b = take();
      weight[next] = weight[a] + weight[b];
      parent[a] = parent[b] = next;
      ++next;
    }
    // Every node's parent comes after it: depths from the root down.
    const std::size_t root = next - 1;
    depth[root] = 0;
    int longest = 0;
    for (std::size_t i = root; i-- > 0;) {
      depth[i] = depth[parent[i]] + 1;
      if (i < used) longest = std::max(longest, depth[i]);
    }
    if (longest <= limit) {
      for (std::size_t u = 0; u < used; ++u) {
        lengths[symbol[order[u]]] = static_cast<std::uint8_t>(depth[u]);
      }
      return;
    }
    for (std::size_t u = 0; u < used; ++u) count[u] = (count[u] >> 1) | 1;
  }
}

// Each byte with its bits in the opposite order.
constexpr std::array<std::uint8_t, 256> kReversedByte = [] {
  std::array<std::uint8_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    unsigned r = 0;
    for (int i = 0; i < 8; ++i) r |= ((b >> i) & 1u) << (7 - i);
    table[b] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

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
    const auto c = static_cast<unsigned>(next[static_cast<std::size_t>(len)]++);
    const unsigned reversed = kReversedByte[c & 0xFF] << 8 | kReversedByte[c >> 8];
    codes[s] = static_cast<std::uint16_t>(reversed >> (16 - len));
  }
}

// Bits out, first bit lowest, through a 64-bit accumulator, into a buffer
// large enough for the worst case and eight bytes more: after each write
// the whole bytes go out at once, eight stored and as many kept as were
// whole, so that no write waits on a test of how full the accumulator is.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}
  // Up to 57 bits at once.
  void put(std::uint64_t bits, int n) {
    acc_ |= bits << count_;
    count_ += n;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out_, &acc_, 8);
    } else {
      for (int i = 0; i < 8; ++i) out_[i] = static_cast<std::uint8_t>(acc_ >> (8 * i));
    }
    out_ += count_ >> 3;
    acc_ = (count_ & ~7) == 64 ? 0 : acc_ >> (count_ & ~7);
    count_ &= 7;
  }
  // Out to the last whole byte.
  void finish() {
    if (count_ > 0) *out_++ = static_cast<std::uint8_t>(acc_);
    acc_ = 0;
    count_ = 0;
  }
  // Moves the whole bytes written so far from `start` on to the end of
  // `to`, and goes on writing at `start`.
  void drain(std::uint8_t* start, std::vector<std::uint8_t>& to) {
    to.insert(to.end(), start, out_);
    out_ = start;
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

// At most one entry a length: room for all of them, on the stack.
struct LengthRuns {
  std::array<LengthRun, kLiteralSymbols + kDistanceSymbols> at;
  std::size_t count = 0;
  void push_back(LengthRun r) { at[count++] = r; }
  const LengthRun* begin() const { return at.data(); }
  const LengthRun* end() const { return at.data() + count; }
};

void run_length_code(const std::uint8_t* lengths, int n, LengthRuns& runs) {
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

// The distances a picture is searched at, the row above first: most
// repeats are there. Always four entries (a missing one repeats the first),
// so that the test of all four unrolls; `count` are real.
struct Distances {
  std::array<std::size_t, 4> at{};
  int count = 0;
  unsigned all = 0;            // a bit for each real one
  std::size_t farthest = 0;

  explicit Distances(const RowShape& shape) {
    for (const std::size_t d : {shape.stride, std::size_t{1}, shape.cell_left, shape.cell_above}) {
      const auto known = at.begin() + count;
      if (d == 0 || d > kWindow || std::find(at.begin(), known, d) != known) continue;
      at[count++] = d;
      farthest = std::max(farthest, d);
    }
    all = (1u << count) - 1;
    for (int c = count; c < 4; ++c) at[c] = at[0];
  }
};

std::uint32_t hash4(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 0x9E3779B1u) >> (32 - RowDeflater::kRecentBits);
}

// Where the same four bytes were last seen in this picture: its places
// are kept as `base` + position.
struct Recent {
  std::uint32_t* places;
  std::uint32_t base;
};

// The longest repeat at `pos`: at the fixed distances, or where the same
// four bytes were last seen (`recent`, which learns `pos`). Its distance
// goes to `distance`.
std::size_t longest_repeat(const std::uint8_t* data, std::size_t size, std::size_t pos,
                           const Distances& ds, const Recent& recent, std::size_t& distance) {
  const std::size_t max = std::min(kMaxMatch, size - pos);
  if (max < kMinMatch) return 0;
  // Which distances repeat at least the first three bytes, found without a
  // branch each: most bytes of text repeat at none of them.
  unsigned candidates = ds.all;
  const bool words = pos + 4 <= size;
  if (pos >= ds.farthest && words) {
    const std::uint32_t here = load3(data + pos);
    candidates = 0;
    for (std::size_t c = 0; c < 4; ++c) {
      candidates |= static_cast<unsigned>(load3(data + pos - ds.at[c]) == here) << c;
    }
    candidates &= ds.all;
  }
  std::size_t best = 0;
  for (int c = 0; candidates != 0 && c < ds.count; ++c) {
    const std::size_t d = ds.at[c];
    if ((candidates >> c & 1u) == 0 || d > pos) continue;
    // A repeat that differs at the byte after the best one cannot be longer.
    if (best >= kMinMatch && data[pos + best] != data[pos + best - d]) continue;
    const std::size_t len = match_length(data + pos, data + pos - d, max);
    if (len > best) {
      best = len;
      distance = d;
      if (len == max) return best;
    }
  }
  // Short of a long repeat at a fixed distance, the place seen last.
  if (words && best < kLongRepeat) {
    std::uint32_t& seen = recent.places[hash4(data + pos)];
    const std::size_t d = pos - (seen - recent.base);
    if (seen >= recent.base && seen - recent.base < pos && d <= kWindow &&
        (best < kMinMatch || data[pos + best] == data[pos + best - d])) {
      const std::size_t len = match_length(data + pos, data + pos - d, max);
      if (len > best && len >= kFarRepeat) {
        best = len;
        distance = d;
      }
    }
    seen = recent.base + static_cast<std::uint32_t>(pos);
  }
  return best;
}

// A Huffman code: each symbol's length and its bits as sent.
template <std::size_t N>
struct HuffmanCode {
  std::array<std::uint8_t, N> length{};
  std::array<std::uint16_t, N> bits{};

  HuffmanCode(const std::array<std::uint32_t, N>& freq, int limit) {
    huffman_lengths(freq.data(), N, limit, length.data());
    canonical_codes(length.data(), static_cast<int>(N), bits.data());
  }
  void put(BitWriter& out, std::size_t symbol) const { out.put(bits[symbol], length[symbol]); }
};

// The block's head: its kind, then the lengths of the literal and distance
// codes, run-length coded and sent in a code of their own.
void write_codes(BitWriter& out, const HuffmanCode<kLiteralSymbols>& literals,
                 const HuffmanCode<kDistanceSymbols>& distances, bool last) {
  int hlit = kLiteralSymbols, hdist = kDistanceSymbols;
  while (hlit > 257 && literals.length[hlit - 1] == 0) --hlit;
  while (hdist > 1 && distances.length[hdist - 1] == 0) --hdist;
  // Literal and distance lengths are sent as one sequence.
  std::array<std::uint8_t, kLiteralSymbols + kDistanceSymbols> lengths{};
  std::copy_n(literals.length.begin(), hlit, lengths.begin());
  std::copy_n(distances.length.begin(), hdist, lengths.begin() + hlit);
  LengthRuns runs;
  run_length_code(lengths.data(), hlit + hdist, runs);
  std::array<std::uint32_t, kLengthSymbols> freq{};
  for (const LengthRun& r : runs) ++freq[r.symbol];
  const HuffmanCode<kLengthSymbols> code(freq, 7);
  int hclen = kLengthSymbols;
  while (hclen > 4 && code.length[kLengthOrder[hclen - 1]] == 0) --hclen;

  out.put(last ? 1 : 0, 1);  // whether this is the last block
  out.put(2, 2);  // dynamic Huffman codes
  out.put(static_cast<std::uint32_t>(hlit - 257), 5);
  out.put(static_cast<std::uint32_t>(hdist - 1), 5);
  out.put(static_cast<std::uint32_t>(hclen - 4), 4);
  for (int i = 0; i < hclen; ++i) out.put(code.length[kLengthOrder[i]], 3);
  static constexpr int kRunExtra[3] = {2, 3, 7};
  for (const LengthRun& r : runs) {
    code.put(out, r.symbol);
    if (r.symbol >= 16) out.put(r.extra, kRunExtra[r.symbol - 16]);
  }
}

// One block of the bytes [begin, end) of `data`, the last one if `last`:
// its repeats and literals, the codes made from their counts, and the
// symbols in those codes.
void write_block(const std::uint8_t* data, std::size_t begin, std::size_t end, bool last,
                 const Distances& ds, const Recent& recent,
                 std::vector<RowDeflater::Token>& tokens, BitWriter& bits) {
  std::array<std::uint32_t, kLiteralSymbols> lfreq{};
  std::array<std::uint32_t, kDistanceSymbols> dfreq{};
  tokens.clear();
  for (std::size_t pos = begin; pos < end;) {
    std::size_t distance = 0;
    const std::size_t len = longest_repeat(data, end, pos, ds, recent, distance);
    if (len >= kMinMatch) {
      tokens.push_back({static_cast<std::uint16_t>(len), static_cast<std::uint16_t>(distance)});
      ++lfreq[257 + kLengthSlot[len]];
      ++dfreq[static_cast<std::size_t>(distance_slot(distance))];
      pos += len;
    } else {
      tokens.push_back({0, data[pos]});
      ++lfreq[data[pos++]];
    }
  }
  lfreq[kEndOfBlock] = 1;
  const HuffmanCode<kLiteralSymbols> literals(lfreq, 15);
  const HuffmanCode<kDistanceSymbols> distances(dfreq, 15);
  write_codes(bits, literals, distances, last);
  for (const RowDeflater::Token& t : tokens) {
    if (t.length == 0) {
      literals.put(bits, t.value);
      continue;
    }
    // The length and the distance, each code with its extra bits, in one
    // write of at most 48 bits.
    const std::size_t ls = kLengthSlot[t.length];
    const Code& lc = kLengthCodes[ls];
    const int lbits = literals.length[257 + ls];
    std::uint64_t word = literals.bits[257 + ls] |
                         static_cast<std::uint64_t>(t.length - lc.base) << lbits;
    int n = lbits + lc.extra;
    const auto slot = static_cast<std::size_t>(distance_slot(t.value));
    const Code& dc = kDistanceCodes[slot];
    word |= static_cast<std::uint64_t>(distances.bits[slot]) << n;
    n += distances.length[slot];
    word |= static_cast<std::uint64_t>(t.value - dc.base) << n;
    bits.put(word, n + dc.extra);
  }
  literals.put(bits, kEndOfBlock);
}

}  // namespace

void RowDeflater::deflate(const std::uint8_t* data, std::size_t size, const RowShape& shape,
                          std::vector<std::uint8_t>& out) {
  const Distances ds(shape);
  if (size >= std::numeric_limits<std::uint32_t>::max() - base_) {
    std::fill(recent_.begin(), recent_.end(), 0u);  // places run out: all forgotten
    base_ = 1;
  }
  const Recent recent{recent_.data(), base_};
  base_ += static_cast<std::uint32_t>(size) + 1;
  out.push_back(0x78);  // deflate, 32 KB window
  out.push_back(0x01);  // fastest, and the header's check
  // Blocks of a bounded size, so that the tokens and the bits of one block
  // are all that is held, however large the picture: at most 15 bits a
  // literal, 48 a repeat of three bytes or more, and the codes' own lengths
  // (the 1 KB to spare also takes the writer's stores of eight bytes).
  tokens_.reserve(kBlockBytes);
  bits_.resize(2 * kBlockBytes + 1024);
  BitWriter bits(bits_.data());
  std::size_t begin = 0;
  do {
    const std::size_t end = std::min(size, begin + kBlockBytes);
    write_block(data, begin, end, end == size, ds, recent, tokens_, bits);
    bits.drain(bits_.data(), out);
    begin = end;
  } while (begin < size);
  bits.finish();
  bits.drain(bits_.data(), out);
  const std::uint32_t adler = libdeflate_adler32(1, data, size);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  }
}

}  // namespace quarmel::platform
