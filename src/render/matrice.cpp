#include "render/matrice.h"

#include <algorithm>

#include "render/font_g0.h"
#include "render/font_g2.h"

namespace quarmel::render {

namespace {

constexpr int kFullBlock = 0x7F;

void put(std::array<std::uint8_t, kMatriceSize>& bytes, int offset, const GlyphRows& rows) {
  std::copy(rows.begin(), rows.end(), bytes.begin() + offset);
}

}  // namespace

Matrice::Matrice() {
  const auto& g0 = g0_font();
  for (int i = 0; i < kG0Count; ++i) put(bytes_, i * 10, g0[static_cast<std::size_t>(i)]);

  // Both banks start blank but for the full block at 0x7F.
  GlyphRows block{};
  block.fill(0xFF);
  put(bytes_, slot(1, kFullBlock), block);
  put(bytes_, slot(2, kFullBlock), block);

  const auto& g2 = g2_font();
  for (int i = 0; i < kG2Count; ++i) {
    put(bytes_, kG2Base + i * 10, g2[static_cast<std::size_t>(i)].rows);
  }
}

void Matrice::store_drcs(int bank, int code, const std::array<std::uint8_t, 10>& rows) {
  // 0x20 and 0x7F keep the blank and the full block of the start.
  if (bank != 1 && bank != 2) return;
  if (code < 0x21 || code > 0x7E) return;
  put(bytes_, slot(bank, code), rows);
}

std::optional<int> Matrice::g2_slot(int code) {
  const auto& g2 = g2_font();
  for (int i = 0; i < kG2Count; ++i) {
    if (g2[static_cast<std::size_t>(i)].code == code) return kG2Base + i * 10;
  }
  return std::nullopt;
}

}  // namespace quarmel::render
