// Glyph drawing: one character of G0, a downloadable bank or G2 into the
// cursor cell, row by row, with its size, colours, underline and cell
// records.

#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "render/glyph_art.h"

namespace quarmel::render {

using page::s8;

namespace {

// The marks drawn first, with the letter then drawn over them in the same
// cell: grave, acute, circumflex, diaeresis and cedilla.
bool is_diacritical(int car) {
  return car == 0x41 || car == 0x42 || car == 0x43 || car == 0x48 || car == 0x4B;
}

// Four dots of a glyph row, each made two pixels wide: bit 3 (the leftmost)
// becomes bits 7 and 6, and so on.
constexpr std::array<std::uint8_t, 16> kDoubled = [] {
  std::array<std::uint8_t, 16> t{};
  for (unsigned n = 0; n < 16; ++n) {
    unsigned v = 0;
    for (int b = 0; b < 4; ++b) {
      if ((n >> b) & 1) v |= 3u << (2 * b);
    }
    t[n] = static_cast<std::uint8_t>(v);
  }
  return t;
}();

// The dot row each of the 20 pixel rows of a double-height glyph shows, -1
// for none: every dot row on two pixel rows, one pixel row lower than a
// plain doubling, so that the top pixel row is blank and dot row 9 keeps
// one pixel row at the bottom of the cursor row. A line on dot row 4 (0x60)
// thus shows in both halves, and dot row 5 (the hyphen) in the lower one.
constexpr int kDoubleHeightRow[2 * kGlyphRows] = {-1, 0, 0, 1, 1, 2, 2, 3, 3, 4,
                                                  4,  5, 5, 6, 6, 7, 7, 8, 8, 9};

// The mark a glyph drawn now lands on: a glyph drawn without its background
// over a cell still showing a diacritical mark shows the two together.
std::uint8_t accent_under(const page::Page& p, int cx, int cy) {
  if (p.acc == 0 || p.modg.get(cx, cy) != 2) return 0;
  const int code = p.ecran.get(cx, cy);
  for (std::size_t i = 0; i < std::size(page::kAccents); ++i) {
    if (page::kAccents[i] == code) return static_cast<std::uint8_t>(i + 1);
  }
  return 0;
}

}  // namespace

void Renderer::any_glyph(int car) {
  page::Page& p = page_;
  // The registers are read once: the stores into the cells and pixels
  // below are bytes, which the compiler must otherwise assume change them.
  const int cx = p.curX;
  const int cy = p.curY;
  const int mode = p.mode;

  // Double height is not applied on rows 0 and 1, double width not in
  // column 40: there the glyph is drawn at normal size in its own cell.
  const Size size{(p.largeur == 1 && cx != 40) ? 2 : 1, (p.hauteur == 1 && cy > 1) ? 2 : 1};

  const int x = cell_x(cx);
  int y = cell_y(cy);
  int ind = glyph_slot(car);

  // The glyph shows the zone it stands in: its background behind the dots
  // or, in inverse video, as the colour of the dots. The upper half of a
  // double-height glyph stands in the zone of the row above.
  const int own = p.fondaffiche;
  const int above = size.tall == 2 ? page::zone_fond(p.zone_shown(cx, cy - 1)) : own;
  Colours bottom = colours(own);
  Colours top = colours(above);

  const bool visible = on_page(cx, cy);
  if (visible) record_cell(cx, cy, car, ind, size, bottom, top);
  if (size.tall == 2) y -= kCellHeight;  // a double-height glyph rises into the row above
  if (mode == 2) ind = g2_step(car);
  if (hidden()) {
    bottom.car = bottom.fon;
    top.car = top.fon;
  }

  if (visible) {
    draw_dots(matrice_.glyph(ind), x, y, size, top, bottom);
    underline(cx, cy, x, y, size, bottom.car);
  }
  p.acc = (mode == 2 && ((car >= 0x41 && car <= 0x48) || car == 0x4B)) ? 1 : 0;
}

// The usual glyph, drawn as any_glyph draws it, from registers read once
// before anything is stored.
void Renderer::plain_glyph(int car) {
  page::Page& p = page_;
  const int cx = p.curX;
  const int cy = p.curY;
  const std::int8_t mode = p.mode;
  const bool inverse = p.invers == 1;
  const bool underlined = p.soulaffiche == 1;
  const int slot = glyph_slot(car);
  Colours c = colours(p.fondaffiche);
  const bool hide = hidden();

  p.marks.set(cx, cy, inverse ? page::kMarkInverse : 0);
  p.fond.set(cx, cy, s8(c.fon));
  p.coul.set(cx, cy, s8(c.car));
  p.modg.set(cx, cy, mode);
  p.ecran.set(cx, cy, s8(car));
  p.tail.set(cx, cy, 0);
  p.drcs.set(cx, cy, slot >= kBankSize ? static_cast<std::uint8_t>(car + 128 * mode) : 0);
  p.soul.set(cx, cy, underlined ? 1 : 0);
  p.acc = 0;

  if (hide) c.car = c.fon;
  const int x = cell_x(cx), y = cell_y(cy);
  gfx_.putrows8(x, y, matrice_.glyph(slot), kGlyphRows, c.car, c.fon);
  if (underlined) {
    // One pixel thick, on the bottom pixel row of the cell.
    gfx_.setcolor(c.car);
    gfx_.line(x, y + kCellHeight - 1, x + kCellWidth - 1, y + kCellHeight - 1);
  }
}

Renderer::Colours Renderer::colours(int zone_background) const {
  const page::Page& p = page_;
  if (p.invers == 1) return {zone_background, p.coulcar};
  return {p.coulcar, zone_background};
}

void Renderer::record_cell(int cx, int cy, int car, int slot, Size size, Colours own,
                           Colours above) {
  page::Page& p = page_;
  // Every register the records need, read before the first store.
  const std::uint8_t inverse = p.invers == 1 ? page::kMarkInverse : 0;
  const std::int8_t mode = p.mode;
  const bool largeur = p.largeur == 1, hauteur = p.hauteur == 1;
  const std::uint8_t accent = accent_under(p, cx, cy);
  p.marks.set(cx, cy, accent | inverse);
  // The halves a double size is drawn over, where it is applied.
  if (size.wide == 2) p.marks.set(cx + 1, cy, page::kMarkRightHalf | inverse);
  if (size.tall == 2) p.marks.set(cx, cy - 1, page::kMarkUpperHalf | inverse);
  if (size.wide == 2 && size.tall == 2) {
    p.marks.set(cx + 1, cy - 1, page::kMarkRightHalf | page::kMarkUpperHalf | inverse);
  }
  p.fond.set(cx, cy, s8(own.fon));
  p.coul.set(cx, cy, s8(own.car));
  p.modg.set(cx, cy, mode);
  p.ecran.set(cx, cy, s8(car));
  p.tail.set(cx, cy, s8((largeur ? 2 : 0) + (hauteur ? 1 : 0)));
  const bool from_bank = slot >= kBankSize;
  p.drcs.set(cx, cy, from_bank ? static_cast<std::uint8_t>(car + 128 * mode) : 0);

  // The cells a double size covers follow the attributes, even where the
  // size itself is not applied. CellArray drops column 41 and row -1.
  if (largeur) {
    p.fond.set(cx + 1, cy, s8(own.fon));
    p.drcs.set(cx + 1, cy, 0);
  }
  if (hauteur) {
    p.fond.set(cx, cy - 1, s8(above.fon));
    p.drcs.set(cx, cy - 1, 0);
  }
  if (largeur && hauteur) {
    p.fond.set(cx + 1, cy - 1, s8(above.fon));
    p.drcs.set(cx + 1, cy - 1, 0);
  }
}

int Renderer::g2_step(int car) {
  page::Page& p = page_;
  const int width = p.largeur == 1 ? 2 : 1;
  // A diacritical mark leaves the cursor on its own cell, so that the next
  // character is drawn over it; anything else moves on like a G0 glyph.
  if (!is_diacritical(car)) p.curX = s8(p.curX + width);
  wrap();
  return Matrice::g2_slot(car).value_or(Matrice::slot(0, car));
}

void Renderer::draw_dots(const std::uint8_t* rows, int x, int y, Size size, Colours top,
                         Colours bottom) {
  if (size.wide == 1 && size.tall == 1) {
    // Bit 7 of a glyph row is its leftmost dot, as the row operations take it.
    paint(x, y, rows, kGlyphRows, bottom);
    return;
  }
  // The pixel rows of a double size. At double height each dot row covers
  // two pixel rows, one pixel row lower than a plain doubling; at double
  // width each dot is two pixels wide, in a left and a right half.
  const int wide = size.wide, tall = size.tall;
  const int count = kGlyphRows * tall;
  std::array<std::uint8_t, 2 * kGlyphRows> dots{};  // the dots of each pixel row
  if (tall == 2) {
    for (std::size_t j = 1; j < dots.size(); ++j) {
      dots[j] = rows[kDoubleHeightRow[j]];  // row 0 shows none
    }
  } else {
    std::copy(rows, rows + kGlyphRows, dots.begin());
  }
  std::array<std::uint8_t, 2 * kGlyphRows> right{};
  if (wide == 2) {
    for (std::size_t j = 0; j < static_cast<std::size_t>(count); ++j) {
      right[j] = kDoubled[dots[j] & 15];
      dots[j] = kDoubled[dots[j] >> 4];
    }
  }
  // The first ten pixel rows of a double-height glyph fall in the row above.
  const int upper = tall == 2 ? kCellHeight : 0;
  for (int half = 0; half < wide; ++half) {
    const std::uint8_t* bits = (half == 0 ? dots : right).data();
    const int px = x + kCellWidth * half;
    if (upper > 0) paint(px, y, bits, upper, top);
    paint(px, y + upper, bits + upper, count - upper, bottom);
  }
}

void Renderer::paint(int x, int y, const std::uint8_t* bits, int count, Colours c) {
  // Over a diacritical mark only the set dots are drawn.
  if (page_.acc != 0) {
    gfx_.overrows8(x, y, bits, count, c.car);
  } else {
    gfx_.putrows8(x, y, bits, count, c.car, c.fon);
  }
}

void Renderer::underline(int cx, int cy, int x, int y, Size size, int clcar) {
  page::Page& p = page_;
  if (p.soulaffiche != 1) {
    p.soul.set(cx, cy, 0);
    return;
  }
  // One pixel thick at every size, on the bottom pixel row of the cursor row.
  const int bottom = y + kCellHeight * size.tall - 1;
  gfx_.setcolor(clcar);
  gfx_.line(x, bottom, x + kCellWidth * size.wide - 1, bottom);
  p.soul.set(cx, cy, 1);
}

}  // namespace quarmel::render
