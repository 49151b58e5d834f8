#pragma once
// The repeats of one block of a picture: a walk through the block that
// takes, at each place, the longest repeat at the few distances a screen
// picture repeats itself at, or from the place the same four bytes were
// seen last.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/row_deflate.h"
#include "platform/row_deflate_symbols.h"

namespace quarmel::platform::row_deflate {

// The distances a picture is searched at, the row above first: most
// repeats are there. Always four entries (a missing one repeats the first),
// so that the test of all four unrolls; `count` are real, and at least the
// distance 1 always is.
struct Distances {
  std::array<std::size_t, 4> at{};
  int count = 0;
  std::size_t farthest = 0;

  explicit Distances(const RowShape& shape);
};

// Where the same four bytes were last seen in this picture: its places
// are kept as `base` + position.
struct Recent {
  std::uint32_t* places;
  std::uint32_t base;
};

// Whether each of the 16 bytes at `p` equals the byte `distance` before
// it, a bit each, the first lowest: with vector instructions where the
// target has them, otherwise as `equal_span_by_words`.
std::uint32_t equal_span(const std::uint8_t* p, std::size_t distance);
// The same eight bytes a step with plain integer operations.
std::uint32_t equal_span_by_words(const std::uint8_t* p, std::size_t distance);

// Writes to `tokens` the literals and repeats of the bytes [begin, end) of
// `data`, taking at each place the longest repeat, counts their symbols
// into `counts`, and returns how many there are. `tokens` has room for
// end - begin; `recent` learns the places the walk looks at.
std::size_t find_repeats(const std::uint8_t* data, std::size_t begin, std::size_t end,
                         const Distances& ds, const Recent& recent, Token* tokens,
                         SymbolCounts& counts);

}  // namespace quarmel::platform::row_deflate
