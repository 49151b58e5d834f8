#pragma once
// Turns characters into pixels: glyphs row by row from the character
// generator, mosaics as filled blocks, each drawn cell recorded in the page
// model. Draws only through the graphics layer.

#include <cstdint>

#include "page/page.h"
#include "platform/graphics.h"
#include "render/matrice.h"

namespace quarmel::render {

// The page area on the screen: cells of 8 x 10 pixels, columns 1..40 of
// the status row 0 and of page rows 1..24, 320 x 250 pixels from (290, 116).
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 10;

// Top-left pixel of cell (column, row).
constexpr int cell_x(int column) { return 282 + kCellWidth * column; }
constexpr int cell_y(int row) { return 116 + kCellHeight * row; }

// A rectangle of the screen by its top-left pixel and its size.
struct Area {
  int left, top, width, height;
  constexpr int right() const { return left + width - 1; }
  constexpr int bottom() const { return top + height - 1; }
};

// The cells from (left, top) to (right, bottom), both included, in pixels.
constexpr Area cells_area(int left, int top, int right, int bottom) {
  return {cell_x(left), cell_y(top), kCellWidth * (right - left + 1),
          kCellHeight * (bottom - top + 1)};
}

// The page area with the status row above it.
inline constexpr Area kPageArea = cells_area(1, 0, 40, 24);
// Rows 1..24, the part of the page that scrolls and that a form feed clears.
inline constexpr Area kPageRows = cells_area(1, 1, 40, 24);

// The cells a character can be drawn in: columns 1..40 of the status row 0
// and of page rows 1..24. A cursor outside them (the decoder may leave one
// there for a moment after a download) draws no pixel and records nothing,
// so that nothing lands on the screen around the page and the border
// column and row 25 keep their reset values.
constexpr bool on_page(int column, int row) {
  return column >= 1 && column <= 40 && row >= 0 && row <= 24;
}

class Renderer {
 public:
  Renderer(page::Page& page, Matrice& matrice, platform::Graphics& graphics)
      : page_(page), matrice_(matrice), gfx_(graphics) {}

  // Draws `car` (0x20..0x7F; the G2 code in G2 mode) into the cursor cell
  // and records it; moves the cursor only in G2 mode.
  void dessinecar(int car) {
    if (plain()) {
      plain_glyph(car);
    } else {
      any_glyph(car);
    }
  }
  // Places one printable character at the cursor in the current mode and
  // moves the cursor on.
  void placecar(std::int8_t car);
  // Places `car` `count` times, as that many calls of placecar would.
  void repeat(std::int8_t car, int count);

  // Brings the cursor back into the page after a move to the right: with
  // scrolling on, a move past the end of row 24 scrolls the page up and
  // lands at the start of row 24; otherwise testposcur.
  void wrap();
  // Moves the pixels and the records of rows 1..24 up by `rows` (down when
  // negative), black rows coming in; the status row stays.
  void scroll(int rows);

  // Paints the cells from (left, top) to (right, bottom) in `colour`,
  // leaving the fill colour at it. The page model is the caller's to clear.
  void clear_cells(int left, int top, int right, int bottom, int colour);
  // Redraws cell (column, row) from the page model, when its drcs record
  // names a downloaded character: that character of the bank it names, at
  // normal size, in the colours the cell records, not underlined, so that
  // a new pattern shows at once. The registers are as they were after it
  // but acc, which the glyph drawn clears as every glyph of G0 or G1 does.
  void redraw(int column, int row);

  // The phase blinking characters are drawn in: visible (the default), or
  // hidden, where their dots and blocks take their background's colour.
  // The page model records them as in the visible phase.
  void set_blink_hidden(bool hidden) { blink_hidden_ = hidden; }

  page::Page& page() { return page_; }
  Matrice& matrice() { return matrice_; }
  platform::Graphics& graphics() { return gfx_; }

 private:
  // The colours of set and clear dots of a glyph.
  struct Colours {
    int car, fon;
  };
  // The dot steps of the glyph being drawn: 2 across where its double
  // width is applied, 2 down where its double height is.
  struct Size {
    int wide, tall;
  };

  // Parts of dessinecar. The usual glyph, at normal size in its own cell
  // of the page, from G0 or a bank and over no diacritical mark, is drawn
  // by a path of its own: it is most of what a page draws.
  bool plain() const {
    const page::Page& p = page_;
    return p.mode != 2 && p.largeur != 1 && p.hauteur != 1 && p.acc == 0 &&
           on_page(p.curX, p.curY);
  }
  void plain_glyph(int car);
  void any_glyph(int car);  // every glyph, the usual one included
  int glyph_slot(int car) const {
    const page::Page& p = page_;
    if (p.queljeu0 == 1 && p.mode == 0) return Matrice::slot(1, car);
    if (p.queljeu1 == 1 && p.mode == 1) return Matrice::slot(2, car);
    return Matrice::slot(0, car);
  }
  Colours colours(int zone_background) const;
  void record_cell(int cx, int cy, int car, int slot, Size size, Colours own, Colours above);
  int g2_step(int car);  // G2 glyph slot and cursor step
  // The dots of a glyph with the size doubling of the glyph being drawn,
  // by rows of 8 pixels.
  void draw_dots(const std::uint8_t* rows, int x, int y, Size size, Colours top, Colours bottom);
  // `count` pixel rows of 8 in the colours `c`, or only their set dots
  // over a diacritical mark.
  void paint(int x, int y, const std::uint8_t* bits, int count, Colours c);
  void underline(int cx, int cy, int x, int y, Size size, int clcar);

  // Parts of placecar.
  void advance(int columns);
  void mark_zone(std::uint8_t zone);
  void delimiter(int car, int background, int underline);
  void mosaic(int car);
  // The ten pixel rows of a mosaic cell with its top-left pixel at (x, y):
  // the blocks of `pattern` in `set`, the rest in `clear`.
  void mosaic_pixels(int x, int y, int pattern, bool separated, int set, int clear);
  // Whether placecar(car) draws the cursor cell from the registers alone
  // and leaves them as it found them (the cursor aside), so that placing
  // it again in the next cell draws the same cell there.
  bool draws_alike(int car) const;
  // Cells (cx + 1, cy) .. (cx + copies, cy) made copies of cell (cx, cy),
  // pixels and records.
  void copy_right(int cx, int cy, int copies);

  page::Page& page_;
  Matrice& matrice_;
  platform::Graphics& gfx_;
  bool blink_hidden_ = false;
  bool hidden() const { return blink_hidden_ && page_.clignote == 1; }
};

}  // namespace quarmel::render
