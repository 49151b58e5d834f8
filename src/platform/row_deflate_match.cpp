// The repeats of one block: at each place the longest at the fixed
// distances, or from where the same four bytes were seen last.
//
// Most places of a screen picture start a literal or a short repeat, so
// the cost is in the places, not in the bytes of long repeats. At each
// place the 16 bytes there are compared at once with the 16 bytes at each
// distance, into a mask whose low ones are that repeat's length, and the
// longest is chosen by the largest of (length, earlier distance); only a
// repeat that runs through all 16 bytes is measured on. Shorter than 16,
// the place seen last is looked at too, the same way.

#include "platform/row_deflate_match.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>

namespace quarmel::platform::row_deflate {

namespace {

// A repeat at a fixed distance this long is taken without looking further;
// one from the place seen last must be at least `kFarRepeat` long to cost
// fewer bits than its literals, its distance having many extra bits.
constexpr std::size_t kLongRepeat = 16, kFarRepeat = 6;
// Bytes compared at once.
constexpr std::size_t kSpan = 16;
static_assert(kSpan == kLongRepeat, "a repeat shorter than the span looks at the place seen last");

std::uint64_t load64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, 8);
  } else {
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  }
  return v;
}

// Whether each of 16 bytes at `p` equals the byte `distance` before it,
// one bit each, the first lowest.
[[gnu::always_inline]] inline std::uint32_t span_bits(const std::uint8_t* p,
                                                      std::size_t distance) {
#if defined(__SSE2__)
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - distance));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
#else
  return equal_span_by_words(p, distance);
#endif
}

// How many of the 16 bytes at `p` equal, from the first on, those
// `distance` before them.
[[gnu::always_inline]] inline std::size_t span_length(const std::uint8_t* p,
                                                      std::size_t distance) {
  return static_cast<std::size_t>(std::countr_one(span_bits(p, distance)));
}

// How many bytes from `a` on equal those from `b` on, up to `max`. Made in
// place: a call costs more than most repeats take to measure.
[[gnu::always_inline]] inline std::size_t match_length(const std::uint8_t* a,
                                                       const std::uint8_t* b, std::size_t max) {
  std::size_t n = 0;
  for (; n + 8 <= max; n += 8) {
    const std::uint64_t x = load64(a + n) ^ load64(b + n);
    if (x != 0) return n + static_cast<std::size_t>(std::countr_zero(x)) / 8;
  }
  while (n < max && a[n] == b[n]) ++n;
  return n;
}

// The length of the repeat at `pos` from `distance` back, known to be at
// least 16, up to `max`: 32 bytes a step, then 16, the last ones a byte at
// a time.
std::size_t long_length(const std::uint8_t* data, std::size_t pos, std::size_t distance,
                        std::size_t max) {
  std::size_t n = kSpan;
  for (; n + 2 * kSpan <= max; n += 2 * kSpan) {
    const std::uint32_t both = span_bits(data + pos + n, distance) |
                               span_bits(data + pos + n + kSpan, distance) << kSpan;
    if (both != ~0u) return n + static_cast<std::size_t>(std::countr_one(both));
  }
  for (; n + kSpan <= max; n += kSpan) {
    const std::size_t more = span_length(data + pos + n, distance);
    if (more < kSpan) return n + more;
  }
  return n + match_length(data + pos + n, data + pos + n - distance, max - n);
}

std::uint32_t hash4(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return (v * 0x9E3779B1u) >> (32 - RowDeflater::kRecentBits);
}

// What a place's search found: the length (0: none) and the distance.
struct Repeat {
  std::size_t length = 0, distance = 0;
};

// The longest of the repeats at the distances `spans` (a bit each) that run
// through the first 16 bytes: measured on in the order of the distances,
// one that differs at the byte after the best being skipped.
Repeat longest_past_span(const std::uint8_t* data, std::size_t pos, std::size_t max,
                         const Distances& ds, unsigned spans) {
  Repeat best;
  for (std::size_t c = 0; c < 4; ++c) {
    const std::size_t d = ds.at[c];
    if ((spans >> c & 1) == 0 ||
        (best.length > 0 && data[pos + best.length] != data[pos + best.length - d])) {
      continue;
    }
    const std::size_t len = long_length(data, pos, d, max);
    if (len > best.length) best = {len, d};
    if (best.length == max) break;
  }
  return best;
}

// The longest repeat at a fixed distance from `pos`, the first distance of
// the longest, where the 16 bytes at `pos` are in the block, `max` is at
// least 16 and every distance reaches back into the picture.
[[gnu::always_inline]] inline Repeat longest_fixed(const std::uint8_t* data, std::size_t pos,
                                                   std::size_t max, const Distances& ds) {
  std::size_t key = 0;
  unsigned spans = 0;
#pragma GCC unroll 4
  for (std::size_t c = 0; c < 4; ++c) {
    const std::size_t len = span_length(data + pos, ds.at[c]);
    key = std::max(key, len << 2 | (3 - c));
    spans |= static_cast<unsigned>(len / kSpan) << c;
  }
  if (spans != 0) return longest_past_span(data, pos, max, ds, spans);
  return {key >> 2, ds.at[3 - (key & 3)]};
}

// The same anywhere in the block, each byte checked against the picture's
// bounds: for the places too near its start or the block's end.
Repeat longest_fixed_near_edges(const std::uint8_t* data, std::size_t pos, std::size_t max,
                                const Distances& ds) {
  Repeat best;
  for (int c = 0; c < ds.count; ++c) {
    const std::size_t d = ds.at[static_cast<std::size_t>(c)];
    if (d > pos) continue;
    const std::size_t len = match_length(data + pos, data + pos - d, max);
    if (len > best.length) best = {len, d};
  }
  return best;
}

// How far back the four bytes at `pos` were seen last in this picture, or
// 0 when not within the window; `recent` learns `pos`.
[[gnu::always_inline]] inline std::size_t last_seen(const std::uint8_t* data, std::size_t pos,
                                                    const Recent& recent) {
  std::uint32_t& seen = recent.places[hash4(data + pos)];
  const std::uint32_t was = seen;
  seen = recent.base + static_cast<std::uint32_t>(pos);
  if (was < recent.base || was - recent.base >= pos) return 0;
  const std::size_t d = pos - (was - recent.base);
  return d > kWindow ? 0 : d;
}

// A repeat at `pos` from where the same four bytes were seen last, if it is
// longer than `best` and worth its distance; `recent` learns `pos`.
Repeat recent_repeat(const std::uint8_t* data, std::size_t pos, std::size_t max,
                     const Recent& recent, Repeat best) {
  const std::size_t d = last_seen(data, pos, recent);
  if (d == 0) return best;
  const std::size_t len = match_length(data + pos, data + pos - d, max);
  return len > best.length && len >= kFarRepeat ? Repeat{len, d} : best;
}

// The same where the 16 bytes at `pos` are in the block and `best` came
// from `longest_fixed`: they are compared at once, and only a repeat that
// runs through them all is measured on.
[[gnu::always_inline]] inline Repeat recent_repeat_inside(const std::uint8_t* data,
                                                          std::size_t pos, std::size_t max,
                                                          const Recent& recent, Repeat best) {
  const std::size_t d = last_seen(data, pos, recent);
  if (d == 0) return best;
  std::size_t len = span_length(data + pos, d);
  if (len == kSpan) len = long_length(data, pos, d, max);
  return len > best.length && len >= kFarRepeat ? Repeat{len, d} : best;
}

// The repeat at `pos`, or none (a length under 3), and what `recent` learns.
[[gnu::always_inline]] inline Repeat repeat_at(const std::uint8_t* data, std::size_t pos,
                                               std::size_t end, const Distances& ds,
                                               const Recent& recent) {
  const std::size_t max = std::min(kMaxMatch, end - pos);
  if (pos >= ds.farthest && pos + kSpan <= end) {
    const Repeat fixed = longest_fixed(data, pos, max, ds);
    return fixed.length < kLongRepeat ? recent_repeat_inside(data, pos, max, recent, fixed)
                                      : fixed;
  }
  Repeat best;
  if (max >= kMinMatch) best = longest_fixed_near_edges(data, pos, max, ds);
  if (pos + 4 <= end && best.length < std::min(kLongRepeat, max)) {
    best = recent_repeat(data, pos, max, recent, best);
  }
  return best;
}

}  // namespace

std::uint32_t equal_span_by_words(const std::uint8_t* p, std::size_t distance) {
  // The bytes of x ^ y that are zero get their high bit set, with no carry
  // from one byte to the next; one multiplication gathers the eight bits.
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  std::uint32_t bits = 0;
  for (int k = 0; k < 2; ++k) {
    const std::uint64_t x = load64(p + 8 * k) ^ load64(p + 8 * k - distance);
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x) & kHigh;
    bits |= static_cast<std::uint32_t>((zero >> 7) * 0x0102040810204080ull >> 56) << (8 * k);
  }
  return bits;
}

std::uint32_t equal_span(const std::uint8_t* p, std::size_t distance) {
  return span_bits(p, distance);
}

Distances::Distances(const RowShape& shape) {
  for (const std::size_t d : {shape.stride, std::size_t{1}, shape.cell_left, shape.cell_above}) {
    const auto known = at.begin() + count;
    if (d == 0 || d > kWindow || std::find(at.begin(), known, d) != known) continue;
    at[static_cast<std::size_t>(count++)] = d;
    farthest = std::max(farthest, d);
  }
  for (int c = count; c < 4; ++c) at[static_cast<std::size_t>(c)] = at[0];
}

std::size_t find_repeats(const std::uint8_t* data, std::size_t begin, std::size_t end,
                         const Distances& ds, const Recent& recent, Token* tokens,
                         SymbolCounts& counts) {
  Token* out = tokens;
  for (std::size_t pos = begin; pos < end;) {
    const Repeat best = repeat_at(data, pos, end, ds, recent);
    const std::uint8_t byte = data[pos];
    if (best.length >= kMinMatch) {
      const std::uint32_t length = kLengthToken[best.length];
      const auto slot = static_cast<std::size_t>(distance_slot(best.distance));
      const auto distance_extra =
          static_cast<std::uint32_t>(best.distance - kDistanceCodes[slot].base);
      *out++ = Token::repeat(length & 511, length >> 9, static_cast<std::uint32_t>(slot),
                             distance_extra);
      ++counts.literals[length & 511];
      ++counts.distances[slot];
      pos += best.length;
    } else {
      *out++ = Token::literal(byte);
      ++counts.literals[byte];
      ++pos;
    }
  }
  return static_cast<std::size_t>(out - tokens);
}

}  // namespace quarmel::platform::row_deflate
