// One downloaded character pattern: fourteen bytes of six dots each, stored
// in the bank being loaded, and the redraw of every cell that shows the
// character so that the new pattern is on screen at once.

#include <array>
#include <cstring>
#include <type_traits>

#include "videotex/decoder.h"

namespace quarmel::videotex {

namespace {

using DrcsArray = decltype(page::Page::drcs);
static_assert(std::is_trivially_copyable_v<DrcsArray> &&
                  sizeof(DrcsArray) == page::kColumns * page::kRows,
              "the drcs array is its cells and nothing else");

// Whether any cell records `a` or `b` (both nonzero). Every downloaded
// pattern asks this, and most pages show no downloaded character at all:
// the cells are looked at eight at a time instead of one by one.
bool any_cell_shows(const DrcsArray& drcs, std::uint8_t a, std::uint8_t b) {
  constexpr std::size_t kWords = (sizeof(DrcsArray) + 7) / 8;
  std::array<std::uint64_t, kWords> words{};  // the padding is 0, never a code looked for
  std::memcpy(words.data(), &drcs, sizeof(DrcsArray));
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  const std::uint64_t wa = a * kOnes, wb = b * kOnes;
  std::uint64_t found = 0;
  for (const std::uint64_t w : words) {
    const std::uint64_t xa = w ^ wa, xb = w ^ wb;  // a byte is 0 where the cell matches
    found |= ((xa - kOnes) & ~xa) | ((xb - kOnes) & ~xb);
  }
  return (found & kHigh) != 0;
}

}  // namespace

int Decoder::telecharge() {
  page::Page& p = page_;
  // 14 bytes of 6 dots are 84 dots: ten rows of 8 and four left over.
  std::array<std::uint8_t, 84> tabl{};
  int fini = 0;
  int octet = 0;
  for (int i = 0; i < 14; ++i) {
    if (fini == 0) octet = litcar();
    if (octet == 0x30) fini = 1;
    if (octet == 0x1F) fini = 0x1F;
    // The byte that ends the pattern, and every position after it, gives
    // six clear dots. The end of the stream (-1) gives six set dots.
    const int donnee = fini != 0 ? 0x40 : octet;
    for (int bit = 0; bit < 6; ++bit) {
      tabl[static_cast<std::size_t>(i * 6 + bit)] =
          static_cast<std::uint8_t>((donnee >> (5 - bit)) & 1);
    }
  }
  std::array<std::uint8_t, 10> rows{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    int row = 0;
    for (std::size_t c = 0; c < 8; ++c) row = row << 1 | tabl[8 * r + c];
    rows[r] = static_cast<std::uint8_t>(row);
  }
  if (p.premtel > 0x20 && p.premtel < 0x7F) matrice_.store_drcs(p.jeudrcs, p.premtel, rows);
  ModifieCarDrcs(static_cast<std::uint8_t>(p.premtel));
  return fini;
}

void Decoder::ModifieCarDrcs(std::uint8_t car) {
  // Only codes 0x20..0x7F can be recorded in a cell (as c for G'0, c + 128
  // for G'1). For any other code c + 128 would wrap onto the small values
  // of cells that show no downloaded character at all.
  if (car < 0x20 || car > 0x7F) return;
  page::Page& p = page_;
  const std::uint8_t car1 = static_cast<std::uint8_t>(car + 128);
  if (!any_cell_shows(p.drcs, car, car1)) return;
  for (int x = 0; x < page::kColumns; ++x) {
    for (int y = 0; y < page::kRows; ++y) {
      const std::uint8_t shown = p.drcs.get(x, y);
      if (shown == car || shown == car1) renderer_.redraw(x, y);
    }
  }
}

}  // namespace quarmel::videotex
