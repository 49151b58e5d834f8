// Packing screen rows into 4-bit pixels: 32 bytes of pairs at a time with
// AVX2 when the machine has it (chosen as it runs, the build being for any
// x86-64), 16 at a time with SSE2, then eight with plain integers.

#include "platform/png_pack.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define QUARMEL_PACK_AVX2 1
#endif

#include <bit>
#include <cstddef>
#include <cstring>

namespace quarmel::platform {

namespace {

// The pairs [i, pairs) of `src`, the first `i` being done.
void pack_pairs_from(const std::uint8_t* src, std::size_t i, std::size_t pairs,
                     std::uint8_t* row) {
#if defined(__SSE2__)
  // 32 pixels at a time: each 16-bit lane holds a pair (the left pixel in
  // its low byte), made into (left << 4 | right) and packed to bytes.
  const __m128i nibble = _mm_set1_epi16(0x000F);
  const auto pairs_of = [&](const std::uint8_t* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, nibble), 4),
                        _mm_and_si128(_mm_srli_epi16(v, 8), nibble));
  };
  for (; i + 16 <= pairs; i += 16) {
    const __m128i packed = _mm_packus_epi16(pairs_of(src + 2 * i), pairs_of(src + 2 * i + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), packed);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels at a time: pixel pairs into 16-bit lanes, then the four
    // lanes' low bytes side by side.
    constexpr std::uint64_t kNibbles = 0x000F000F000F000Full;
    for (; i + 4 <= pairs; i += 4) {
      std::uint64_t v;
      std::memcpy(&v, src + 2 * i, 8);
      std::uint64_t w = (v & kNibbles) << 4 | ((v >> 8) & kNibbles);
      w = (w | (w >> 8)) & 0x0000FFFF0000FFFFull;
      w = (w | (w >> 16)) & 0xFFFFFFFFull;
      const auto packed = static_cast<std::uint32_t>(w);
      std::memcpy(row + i, &packed, 4);
    }
  }
  for (; i < pairs; ++i) {
    row[i] = static_cast<std::uint8_t>((src[2 * i] & 15) << 4 | (src[2 * i + 1] & 15));
  }
}

// The odd last pixel of a row, alone in the high half of its byte.
void pack_last(const std::uint8_t* src, int width, std::uint8_t* row) {
  if (width % 2 != 0) row[width / 2] = static_cast<std::uint8_t>((src[width - 1] & 15) << 4);
}

template <int kBytes>
void pack_whole_bytes(const std::uint8_t* src, int width, std::uint8_t* row) {
  for (int x = 0; x < width; ++x) {
    const auto both = static_cast<std::uint8_t>((src[x] & 15) * 0x11);
    for (int k = 0; k < kBytes; ++k) *row++ = both;
  }
}

}  // namespace

void pack_pairs_plain(const std::uint8_t* src, int width, std::uint8_t* row) {
  pack_pairs_from(src, 0, static_cast<std::size_t>(width / 2), row);
  pack_last(src, width, row);
}

#if QUARMEL_PACK_AVX2
bool packs_with_avx2() { return __builtin_cpu_supports("avx2"); }

// 64 pixels at a time: each byte pair times (16, 1) and summed gives
// left << 4 | right in a 16-bit lane; the lanes packed to bytes come out in
// 128-bit halves of the two inputs interleaved, which one permute puts back.
__attribute__((target("avx2"))) void pack_pairs_avx2(const std::uint8_t* src, int width,
                                                     std::uint8_t* row) {
  const auto pairs = static_cast<std::size_t>(width / 2);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i weights = _mm256_set1_epi16(0x0110);  // 16 for the left byte, 1 for the right
  std::size_t i = 0;
  for (; i + 32 <= pairs; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 2 * i + 32));
    const __m256i pa = _mm256_maddubs_epi16(_mm256_and_si256(a, nibble), weights);
    const __m256i pb = _mm256_maddubs_epi16(_mm256_and_si256(b, nibble), weights);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(pa, pb), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), packed);
  }
  pack_pairs_from(src, i, pairs, row);
  pack_last(src, width, row);
}
#else
bool packs_with_avx2() { return false; }
void pack_pairs_avx2(const std::uint8_t* src, int width, std::uint8_t* row) {
  pack_pairs_plain(src, width, row);
}
#endif

void pack_row(const std::uint8_t* src, int width, int scale, std::uint8_t* row) {
  if (scale == 1) {
    if (packs_with_avx2()) return pack_pairs_avx2(src, width, row);
    return pack_pairs_plain(src, width, row);
  }
  if (scale % 2 == 0) {  // whole bytes of one colour, scale / 2 a pixel
    switch (scale) {
      case 2: return pack_whole_bytes<1>(src, width, row);
      case 4: return pack_whole_bytes<2>(src, width, row);
      case 6: return pack_whole_bytes<3>(src, width, row);
      default: return pack_whole_bytes<4>(src, width, row);
    }
  }
  std::size_t n = 0;
  for (int x = 0; x < width; ++x) {
    const std::uint8_t c = src[x] & 15;
    for (int k = 0; k < scale; ++k, ++n) {
      if ((n & 1) == 0) row[n / 2] = static_cast<std::uint8_t>(c << 4);
      else row[n / 2] = static_cast<std::uint8_t>(row[n / 2] | c);
    }
  }
}

}  // namespace quarmel::platform
