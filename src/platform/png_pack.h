#pragma once
// The rows of a picture of 4-bit indexed pixels: two pixels a byte, the
// left one in the high half, from the screen's one byte a pixel (its low
// four bits).

#include <cstdint>

namespace quarmel::platform {

// `width` pixels from `src`, each repeated `scale` times, into `row`.
void pack_row(const std::uint8_t* src, int width, int scale, std::uint8_t* row);

// Scale 1 by the path every machine has (SSE2 where the target has it).
void pack_pairs_plain(const std::uint8_t* src, int width, std::uint8_t* row);
// Whether this machine has AVX2, and scale 1 with it; only to be called
// where it has. `pack_row` takes it whenever it can.
bool packs_with_avx2();
void pack_pairs_avx2(const std::uint8_t* src, int width, std::uint8_t* row);

}  // namespace quarmel::platform
