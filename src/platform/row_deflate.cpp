// Deflate in blocks of dynamic Huffman codes, in a zlib frame.
//
// Each block's literals and repeats come from the walk of
// row_deflate_match.cpp, with the counts of their symbols; the counts give
// the block's codes, which are sent at its head, themselves run-length
// coded, and then the tokens in those codes.

#include "platform/row_deflate.h"

#include "platform/row_deflate_match.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace quarmel::platform {

namespace {

using row_deflate::kDistanceCodes;
using row_deflate::kDistanceSymbols;
using row_deflate::kEndOfBlock;
using row_deflate::kLengthCodes;
using row_deflate::kLengthSymbols;
using row_deflate::kLiteralSymbols;
using row_deflate::Token;

constexpr std::size_t kBlockBytes = 1 << 16;  // of the picture, in one block

// The order in which the lengths of the code-length code are sent.
constexpr std::array<std::uint8_t, kLengthSymbols> kLengthOrder{
    16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// The symbols of the counts `freq` of `n` symbols that are in use, in
// order, into `symbol`; with fewer than two in use, the first two symbols
// the code can have, so that it is complete. Returns how many.
std::size_t used_symbols(const std::uint32_t* freq, std::size_t n, std::uint16_t* symbol) {
  // Gathered without a branch: most of the alphabet is unused, in no order
  // a branch could learn.
  std::size_t used = 0;
  for (std::size_t s = 0; s < n; ++s) {
    symbol[used] = static_cast<std::uint16_t>(s);
    used += freq[s] != 0;
  }
  if (used < 2) {
    const std::uint16_t other = used == 1 && symbol[0] == 0 ? 1 : 0;
    if (used == 0) symbol[0] = 1;
    symbol[1] = std::max(symbol[0], other);
    symbol[0] = std::min(symbol[0], other);
    used = 2;
  }
  return used;
}

// Code lengths of a Huffman code for the counts `freq` of the `used`
// symbols `symbol` (at least two), none longer than `limit`, into
// `lengths`: built the usual way from the two rarest nodes up; while a code
// comes out too long, the counts are halved (none to zero) and it is built
// again.
void huffman_lengths(const std::uint32_t* freq, const std::uint16_t* symbol, std::size_t used,
                     int limit, std::uint8_t* lengths) {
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

// The canonical codes of the `used` symbols `symbol` (in order) of
// `lengths`, bit-reversed, as deflate sends them (first bit lowest); the
// codes of the others are left as they are.
void canonical_codes(const std::uint8_t* lengths, const std::uint16_t* symbol, std::size_t used,
                     std::uint16_t* codes) {
  std::array<int, 16> count{}, next{};
  for (std::size_t u = 0; u < used; ++u) ++count[lengths[symbol[u]]];
  int code = 0;
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + count[static_cast<std::size_t>(bits) - 1]) << 1;
    next[static_cast<std::size_t>(bits)] = code;
  }
  for (std::size_t u = 0; u < used; ++u) {
    const int len = lengths[symbol[u]];
    const auto c = static_cast<unsigned>(next[static_cast<std::size_t>(len)]++);
    const unsigned reversed = kReversedByte[c & 0xFF] << 8 | kReversedByte[(c >> 8) & 0xFF];
    codes[symbol[u]] = static_cast<std::uint16_t>(reversed >> (16 - len));
  }
}

// Bits out, first bit lowest, through a 64-bit accumulator, into a buffer
// large enough for the worst case and eight bytes more: after each write
// the whole bytes go out at once, eight stored and as many kept as were
// whole, so that no write waits on a test of how full the accumulator is.
class BitWriter {
 public:
  explicit BitWriter(std::uint8_t* out) : out_(out) {}
  // Up to 56 bits at once: with the 7 or fewer kept, the accumulator never
  // holds a whole 64 bits, so the bytes out are always shifted away.
  void put(std::uint64_t bits, int n) {
    acc_ |= bits << count_;
    count_ += n;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out_, &acc_, 8);
    } else {
      for (int i = 0; i < 8; ++i) out_[i] = static_cast<std::uint8_t>(acc_ >> (8 * i));
    }
    out_ += count_ >> 3;
    acc_ >>= count_ & ~7;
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

// A Huffman code: each symbol's length and its bits as sent, and the
// symbols that have one.
template <std::size_t N>
struct HuffmanCode {
  std::array<std::uint8_t, N> length{};
  std::array<std::uint16_t, N> bits{};
  std::array<std::uint16_t, N> symbol;  // the first `used` are
  std::size_t used;

  HuffmanCode(const std::array<std::uint32_t, N>& freq, int limit)
      : used(used_symbols(freq.data(), N, symbol.data())) {
    huffman_lengths(freq.data(), symbol.data(), used, limit, length.data());
    canonical_codes(length.data(), symbol.data(), used, bits.data());
  }
  void put(BitWriter& out, std::size_t s) const { out.put(bits[s], length[s]); }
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

// A symbol's code as the token writer takes it: its bits, their count, and
// that count with the extra bits that follow the symbol.
struct SentCode {
  std::uint16_t bits;
  std::uint8_t length, total;
};

// The extra bits that follow each symbol of the literal and length alphabet.
constexpr std::array<std::uint8_t, kLiteralSymbols> kLiteralExtra = [] {
  std::array<std::uint8_t, kLiteralSymbols> extra{};
  for (std::size_t s = 257; s < kLiteralSymbols; ++s) extra[s] = kLengthCodes[s - 257].extra;
  return extra;
}();

// The tokens in the block's codes: each one's literal or length code and
// extra bits, then its distance code and extra bits (nothing for a
// literal), at most 48 bits, in one write with no test of the token's kind:
// literals and repeats follow each other in no order a branch could learn.
void write_tokens(const Token* tokens, std::size_t count,
                  const HuffmanCode<kLiteralSymbols>& literals,
                  const HuffmanCode<kDistanceSymbols>& distances, BitWriter& out) {
  // Only the symbols in use are ever looked up: the others are not filled.
  std::array<SentCode, kLiteralSymbols> lit;
  for (std::size_t u = 0; u < literals.used; ++u) {
    const std::size_t s = literals.symbol[u];
    lit[s] = {literals.bits[s], literals.length[s],
              static_cast<std::uint8_t>(literals.length[s] + kLiteralExtra[s])};
  }
  std::array<SentCode, kDistanceSymbols + 1> dist;
  for (std::size_t u = 0; u < distances.used; ++u) {
    const std::size_t s = distances.symbol[u];
    dist[s] = {distances.bits[s], distances.length[s],
               static_cast<std::uint8_t>(distances.length[s] + kDistanceCodes[s].extra)};
  }
  dist[row_deflate::kNoDistance] = {0, 0, 0};
  // A copy of the writer, whose state the compiler can then keep in
  // registers: the bytes it stores could otherwise be any object's, and
  // every write would read it back from memory.
  BitWriter bits = out;
  for (const Token* t = tokens; t != tokens + count; ++t) {
    const SentCode& l = lit[t->symbol()];
    const SentCode& d = dist[t->distance_symbol()];
    const std::uint64_t first = l.bits | static_cast<std::uint64_t>(t->length_extra()) << l.length;
    const std::uint64_t second =
        d.bits | static_cast<std::uint64_t>(t->distance_extra()) << d.length;
    bits.put(first | second << l.total, l.total + d.total);
  }
  out = bits;
}

// One block of the bytes [begin, end) of `data`, the last one if `last`:
// its repeats and literals, the codes made from their counts, and the
// symbols in those codes.
void write_block(const std::uint8_t* data, std::size_t begin, std::size_t end, bool last,
                 const row_deflate::Distances& ds, const row_deflate::Recent& recent,
                 Token* tokens, BitWriter& bits) {
  row_deflate::SymbolCounts counts;
  const std::size_t count =
      row_deflate::find_repeats(data, begin, end, ds, recent, tokens, counts);
  counts.literals[kEndOfBlock] = 1;
  const HuffmanCode<kLiteralSymbols> literals(counts.literals, 15);
  const HuffmanCode<kDistanceSymbols> distances(counts.distances, 15);
  write_codes(bits, literals, distances, last);
  write_tokens(tokens, count, literals, distances, bits);
  literals.put(bits, kEndOfBlock);
}

}  // namespace

void RowDeflater::deflate(const std::uint8_t* data, std::size_t size, const RowShape& shape,
                          std::vector<std::uint8_t>& out) {
  const row_deflate::Distances ds(shape);
  if (size >= std::numeric_limits<std::uint32_t>::max() - base_) {
    std::fill(recent_.begin(), recent_.end(), 0u);  // places run out: all forgotten
    base_ = 1;
  }
  const row_deflate::Recent recent{recent_.data(), base_};
  base_ += static_cast<std::uint32_t>(size) + 1;
  out.push_back(0x78);  // deflate, 32 KB window
  out.push_back(0x01);  // fastest, and the header's check
  // Blocks of a bounded size, so that the tokens and the bits of one block
  // are all that is held, however large the picture: at most 15 bits a
  // literal, 48 a repeat of three bytes or more, and the codes' own lengths
  // (the 1 KB to spare also takes the writer's stores of eight bytes).
  if (!tokens_) {
    tokens_.reset(new row_deflate::Token[kBlockBytes]);
    bits_.reset(new std::uint8_t[2 * kBlockBytes + 1024]);
  }
  BitWriter bits(bits_.get());
  std::size_t begin = 0;
  do {
    const std::size_t end = std::min(size, begin + kBlockBytes);
    write_block(data, begin, end, end == size, ds, recent, tokens_.get(), bits);
    bits.drain(bits_.get(), out);
    begin = end;
  } while (begin < size);
  bits.finish();
  bits.drain(bits_.get(), out);
  const std::uint32_t adler = libdeflate_adler32(1, data, size);
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(adler >> shift));
  }
}

}  // namespace quarmel::platform
