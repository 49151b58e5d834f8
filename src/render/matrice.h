#pragma once
// The character generator: one table of 3080 bytes holding every dot
// pattern the page renderer draws from. A glyph is 10 bytes, one per dot
// row from the top, bit 7 the leftmost of 8 dots.
//
//   0..959      G0, codes 0x20..0x7F at (c - 32) * 10
//   960..1919   downloadable bank 1 (G'0) at 960 + (c - 32) * 10
//   1920..2879  downloadable bank 2 (G'1) at 1920 + (c - 32) * 10
//   2880..3079  the 20 G2 glyphs of their own, in a fixed order

#include <array>
#include <cstdint>
#include <optional>

#include "render/glyph_art.h"

namespace quarmel::render {

constexpr int kMatriceSize = 3080;
constexpr int kG2Base = 2880;
constexpr int kBankSize = 960;  // 96 glyphs of 10 bytes: G0 and each bank
inline constexpr GlyphRows kBlankGlyph{};

class Matrice {
 public:
  Matrice();  // the start content: G0 font, blank banks but for 0x7F, G2 glyphs

  std::uint8_t operator[](int offset) const {
    return (offset >= 0 && offset < kMatriceSize) ? bytes_[static_cast<std::size_t>(offset)] : 0;
  }
  const std::array<std::uint8_t, kMatriceSize>& bytes() const { return bytes_; }

  // Stores a downloaded pattern for `code` of bank 1 or 2; only codes
  // 0x21..0x7E are ever written, anything else is dropped.
  void store_drcs(int bank, int code, const std::array<std::uint8_t, 10>& rows);

  // The slot of a G2 code that has a glyph of its own.
  static std::optional<int> g2_slot(int code);

  // The slot of `code` in region 0 (G0), 1 (bank G'0) or 2 (bank G'1):
  // region * 960 + (code - 32) * 10. Codes outside 0x20..0x7F have no slot
  // there: -1.
  static constexpr int slot(int region, int code) {
    return (code >= 0x20 && code <= 0x7F) ? region * kBankSize + (code - 0x20) * 10 : -1;
  }

  // The ten rows of the glyph at `offset`; a blank glyph for an offset that
  // is not the start of ten bytes of the table (such as -1 above).
  const std::uint8_t* glyph(int offset) const {
    if (offset < 0 || offset > kMatriceSize - kGlyphRows) return kBlankGlyph.data();
    return bytes_.data() + offset;
  }

  bool operator==(const Matrice&) const = default;

 private:
  std::array<std::uint8_t, kMatriceSize> bytes_{};
};

}  // namespace quarmel::render
