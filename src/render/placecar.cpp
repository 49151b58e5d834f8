// Cell placement: the delimiter rules, mosaic characters drawn as blocks,
// and the cursor advance after each character.

#include "render/renderer.h"

namespace quarmel::render {

namespace {

constexpr int kSpace = 0x20;

// The six blocks of a mosaic cell, bit 0 to bit 5 of its pattern: two
// columns of 4 pixels, three rows of 3, 4 and 3 pixels. Offsets from the
// cell's top-left pixel, both corners included.
struct Block {
  int left, top, right, bottom;
};
constexpr Block kBlocks[6] = {
    {0, 0, 3, 2}, {4, 0, 7, 2},  // top
    {0, 3, 3, 6}, {4, 3, 7, 6},  // middle
    {0, 7, 3, 9}, {4, 7, 7, 9},  // bottom
};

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
        p.fondaffiche = p.coulfon;  // every downloaded character validates the background
        dessinecar(car);
        advance(p.largeur == 1 ? 2 : 1);
      } else {
        mosaic(car);
        advance(1);  // a mosaic is always one cell at normal size
      }
      break;
    case 2:
      dessinecar(car);  // moves the cursor itself
      p.mode = 0;
      break;
    default:
      // A space, and every character of a downloaded G'0 set, validates
      // the background and is itself drawn with it.
      if (car == kSpace || p.queljeu0 == 1) p.fondaffiche = p.coulfon;
      dessinecar(car);
      // The underline starts with the character after a space.
      if (p.souligne == 1 && car == kSpace) p.soulaffiche = 1;
      advance(p.largeur == 1 ? 2 : 1);
      break;
  }
}

void Renderer::advance(int columns) {
  page_.curX = static_cast<std::int8_t>(page_.curX + columns);
  page_.testposcur();
}

void Renderer::mosaic(int car) {
  page::Page& p = page_;
  const int cx = p.curX;
  const int cy = p.curY;
  if (car == kSpace) p.fondaffiche = p.coulfon;
  if (!on_page(cx, cy)) return;

  const int background = p.invers == 1 ? p.coulcar : p.coulfon;
  draw_mosaic(cell_x(cx), cell_y(cy), mosaic_pattern(car), background);
  p.fond.set(cx, cy, static_cast<std::int8_t>(background));
  p.modg.set(cx, cy, 1);
  p.soul.set(cx, cy, p.soulaffiche);
  p.drcs.set(cx, cy, 0);
}

void Renderer::draw_mosaic(int x, int y, int pattern, int background) {
  const page::Page& p = page_;
  const int blocks = p.invers == 1 ? p.coulfon : p.coulcar;
  gfx_.setfillstyle(platform::SOLID_FILL, background);
  gfx_.bar(x, y, x + 7, y + 9);
  gfx_.setfillstyle(platform::SOLID_FILL, blocks);
  for (int bit = 0; bit < 6; ++bit) {
    if ((pattern >> bit) & 1) {
      const Block& b = kBlocks[bit];
      gfx_.bar(x + b.left, y + b.top, x + b.right, y + b.bottom);
    }
  }

  // Separated mosaics: background lines take each block's left column and
  // bottom row.
  if (p.souligne == 1) {
    gfx_.setcolor(background);
    gfx_.line(x, y, x, y + 9);
    gfx_.line(x + 4, y, x + 4, y + 9);
    gfx_.line(x, y + 2, x + 7, y + 2);
    gfx_.line(x, y + 6, x + 7, y + 6);
    gfx_.line(x, y + 9, x + 7, y + 9);
  }
}

}  // namespace quarmel::render
