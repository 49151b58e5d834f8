// Cell placement: the delimiter rules, mosaic characters drawn as blocks,
// and the cursor advance after each character.

#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace quarmel::render {

namespace {

constexpr int kSpace = 0x20;

// A mosaic cell is two columns of 4 pixels and three bands of 3, 4 and 3
// pixel rows: blocks 0 and 1 (bits 0 and 1 of the pattern, left and right)
// in rows 0..2, blocks 2 and 3 in rows 3..6, blocks 4 and 5 in rows 7..9.
// Separated mosaics keep each block's left column (cell columns 0 and 4)
// and its bottom row (cell rows 2, 6 and 9) in the background.

// The eight pixels of a row, one byte each in memory order, as one word.
constexpr std::uint64_t row_of(std::array<std::uint8_t, 8> pixels) {
  return std::bit_cast<std::uint64_t>(pixels);
}
// The pixels of a band's row that its two blocks cover, by the band's two
// pattern bits (none, the left block, the right one, both), contiguous and
// separated (each block without its left column).
constexpr std::array<std::array<std::uint64_t, 4>, 2> kBandBlocks = {{
    {row_of({0, 0, 0, 0, 0, 0, 0, 0}), row_of({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
     row_of({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}),
     row_of({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    {row_of({0, 0, 0, 0, 0, 0, 0, 0}), row_of({0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}),
     row_of({0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF}),
     row_of({0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF})},
}};

// The block pattern of a mosaic code: c - 32, or c - 64 from 0x60 on, so
// that 0x40..0x5F and 0x60..0x7F draw alike. Masked to six blocks for codes
// outside 0x20..0x7F.
int mosaic_pattern(int car) {
  const int s = car - 32;
  return (s > 63 ? car - 64 : s) & 0x3F;
}

}  // namespace

void Renderer::placecar(std::int8_t car) {
  page::Page& p = page_;
  p.derncar = car;
  switch (p.mode) {
    case 1:
      if (p.queljeu1 == 1) {
        // A downloaded mosaic-set character opens a zone of its own
        // background, as a mosaic does.
        delimiter(car, p.coulfon, 0);
        advance(p.largeur == 1 ? 2 : 1);
      } else {
        mosaic(car);
        advance(1);  // a mosaic is always one cell at normal size
      }
      break;
    case 2:
      mark_zone(0);
      dessinecar(car);  // moves the cursor itself
      p.mode = 0;
      if (p.curX == 1) p.captefon();  // wrapped onto a new row
      break;
    default:
      // A space while a background or underline change waits is a
      // delimiter: it opens a zone with the waiting attributes. Any other
      // glyph shows the zone it stands in.
      if (car == kSpace && p.attente == 1) {
        delimiter(car, p.coulfon, p.souligne);
      } else if (plain()) {
        p.zone.set(p.curX, p.curY, 0);  // mark_zone(0): the glyph covers its own cell
        plain_glyph(car);
      } else {
        mark_zone(0);
        any_glyph(car);
      }
      advance(p.largeur == 1 ? 2 : 1);
      break;
  }
}

void Renderer::repeat(std::int8_t car, int count) {
  page::Page& p = page_;
  while (count > 0) {
    const bool alike = draws_alike(car);
    const int cx = p.curX, cy = p.curY;
    placecar(car);
    --count;
    // The cells up to column 39 are copies of the one just drawn; the
    // cell in column 40, whose advance wraps, is placed as any other.
    if (!alike || p.curY != cy || p.curX != cx + 1) continue;
    const int copies = std::min(count, 40 - p.curX);
    if (copies <= 0) continue;
    copy_right(cx, cy, copies);
    p.curX = static_cast<std::int8_t>(p.curX + copies);
    count -= copies;
  }
}

bool Renderer::draws_alike(int car) const {
  const page::Page& p = page_;
  // A glyph of normal size over no mark (not a delimiter, which changes
  // the registers), or a mosaic, whose changes to the registers are the
  // same each time and change nothing it draws.
  if (p.mode == 0) return plain() && !(car == kSpace && p.attente == 1);
  return p.mode == 1 && p.queljeu1 != 1 && on_page(p.curX, p.curY);
}

void Renderer::copy_right(int cx, int cy, int copies) {
  page_.copy_right(cx, cy, copies);
  // The cell's pixel rows, each twice over in one word pair, stored two
  // cells at a time.
  platform::Framebuffer& fb = gfx_.framebuffer();
  std::uint8_t* const cell = &fb.pixels[platform::Framebuffer::index(cell_x(cx), cell_y(cy))];
  std::array<std::array<std::uint64_t, 2>, kCellHeight> rows;
  for (int row = 0; row < kCellHeight; ++row) {
    std::memcpy(&rows[row][0], cell + row * platform::kScreenWidth, sizeof rows[row][0]);
    rows[row][1] = rows[row][0];
  }
  const auto store = [&rows](std::uint8_t* to, std::size_t bytes) {
    for (int row = 0; row < kCellHeight; ++row) {
      std::memcpy(to + row * platform::kScreenWidth, rows[row].data(), bytes);
    }
  };
  int done = 0;
  for (; done + 2 <= copies; done += 2) store(cell + kCellWidth * (done + 1), 2 * kCellWidth);
  if (done < copies) store(cell + kCellWidth * (done + 1), kCellWidth);
}

void Renderer::advance(int columns) {
  page_.curX = static_cast<std::int8_t>(page_.curX + columns);
  if (!on_page(page_.curX, page_.curY)) wrap();  // in the page wrap has nothing to do
  // A wrap lands on column 1, where the row's first zone starts.
  if (page_.curX == 1) page_.captefon();
}

void Renderer::mark_zone(std::uint8_t zone) {
  page::Page& p = page_;
  const int cx = p.curX;
  const int cy = p.curY;
  if (!on_page(cx, cy)) return;
  // The cells the glyph will cover; CellArray drops row -1.
  const bool wide = p.largeur == 1 && cx != 40;
  const bool tall = p.hauteur == 1 && cy > 1;
  p.zone.set(cx, cy, zone);
  if (wide) p.zone.set(cx + 1, cy, zone);
  if (tall) p.zone.set(cx, cy - 1, zone);
  if (wide && tall) p.zone.set(cx + 1, cy - 1, zone);
}

void Renderer::delimiter(int car, int background, int underline) {
  page::Page& p = page_;
  const std::uint8_t zone = page::zone_of(background, underline);
  mark_zone(zone);
  // The delimiter itself is drawn in the new background, not underlined;
  // the glyphs after it show the new zone.
  p.fondaffiche = static_cast<std::int8_t>(background);
  p.soulaffiche = 0;
  dessinecar(car);
  p.soulaffiche = static_cast<std::int8_t>(page::zone_soul(zone));
  p.attente = 0;
}

void Renderer::mosaic_pixels(int x, int y, int pattern, bool separated, int set, int clear) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;  // a 1 in each byte
  const std::uint64_t background = kOnes * static_cast<std::uint8_t>(clear & 15);
  const std::uint64_t change = background ^ (kOnes * static_cast<std::uint8_t>(set & 15));
  const auto& blocks = kBandBlocks[separated ? 1 : 0];
  const auto band = [&](int k) {
    return background ^ (blocks[static_cast<std::size_t>((pattern >> (2 * k)) & 3)] & change);
  };
  const std::uint64_t top = band(0), middle = band(1), bottom = band(2);
  // A mosaic is drawn only in a cell of the page, all on the screen.
  std::uint8_t* const p = &gfx_.framebuffer().pixels[platform::Framebuffer::index(x, y)];
  const auto row = [p](int k, std::uint64_t pixels) {
    std::memcpy(p + k * platform::kScreenWidth, &pixels, sizeof pixels);
  };
  row(0, top);
  row(1, top);
  row(3, middle);
  row(4, middle);
  row(5, middle);
  row(7, bottom);
  row(8, bottom);
  // A separated band's last row is background.
  row(2, separated ? background : top);
  row(6, separated ? background : middle);
  row(9, separated ? background : bottom);
}

void Renderer::mosaic(int car) {
  page::Page& p = page_;
  const int cx = p.curX;
  const int cy = p.curY;
  // The registers are read before the first store: the cells and pixels
  // are bytes, which the compiler must otherwise assume change them.
  const std::int8_t coulfon = p.coulfon;
  const std::int8_t coulcar = p.coulcar;
  const bool inverse = p.invers == 1;
  const bool separated = p.souligne == 1;
  // Every mosaic character is a delimiter: it opens a zone of its own
  // background, not underlined.
  p.fondaffiche = coulfon;
  p.soulaffiche = 0;
  p.attente = 0;
  if (!on_page(cx, cy)) return;
  const bool hide = hidden();
  p.zone.set(cx, cy, page::zone_of(coulfon, 0));

  const std::int8_t background = inverse ? coulcar : coulfon;
  const std::int8_t blocks = inverse ? coulfon : coulcar;
  p.fond.set(cx, cy, background);
  p.modg.set(cx, cy, 1);
  p.soul.set(cx, cy, 0);
  p.drcs.set(cx, cy, 0);
  // What the cell shows, for the text of the page: the code, the colour
  // of the blocks, one cell at normal size.
  p.ecran.set(cx, cy, static_cast<std::int8_t>(car));
  p.coul.set(cx, cy, blocks);
  p.tail.set(cx, cy, 0);
  p.marks.set(cx, cy, inverse ? page::kMarkInverse : 0);
  // The blocks, in the background's colour in the hidden phase of blinking.
  mosaic_pixels(cell_x(cx), cell_y(cy), mosaic_pattern(car), separated,
                hide ? background : blocks, background);
  // A mosaic leaves the fill colour at its blocks' colour and, separated,
  // the drawing colour at its background, whatever draws its pixels.
  gfx_.setfillstyle(platform::SOLID_FILL, blocks);
  if (separated) gfx_.setcolor(background);
}

}  // namespace quarmel::render
