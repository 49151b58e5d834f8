#pragma once
// Glyphs written as pictures: ten rows of eight characters, '#' a set dot
// and '.' a clear one, leftmost dot first. They are turned into row bytes
// (bit 7 the leftmost dot) at compile time; a malformed picture does not
// compile.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace quarmel::render {

constexpr int kGlyphRows = 10;
using GlyphRows = std::array<std::uint8_t, kGlyphRows>;

struct GlyphArt {
  int code;
  GlyphRows rows;
};

consteval GlyphRows art(std::initializer_list<std::string_view> picture) {
  if (picture.size() != kGlyphRows) throw "a glyph has ten rows";
  GlyphRows rows{};
  std::size_t k = 0;
  for (std::string_view row : picture) {
    if (row.size() != 8) throw "a glyph row has eight dots";
    std::uint8_t bits = 0;
    for (char dot : row) {
      if (dot != '.' && dot != '#') throw "a dot is '.' or '#'";
      bits = static_cast<std::uint8_t>((bits << 1) | (dot == '#' ? 1 : 0));
    }
    rows[k++] = bits;
  }
  return rows;
}

// True when the table lists the codes first, first + 1, ... in order.
template <std::size_t N>
consteval bool codes_in_order(const std::array<GlyphArt, N>& table, int first) {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].code != first + static_cast<int>(i)) return false;
  }
  return true;
}

}  // namespace quarmel::render
