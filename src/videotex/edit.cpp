// The page-editing controls: repetition of the last character (REP),
// clear to end of line (CAN) and form feed (FF).

#include "render/renderer.h"
#include "videotex/cursor.h"
#include "videotex/decoder.h"

namespace quarmel::videotex {

using page::s8;

void Decoder::repetition() {
  page::Page& p = page_;
  bring_into_page(p);
  // The count is the next byte; at the end of the stream nothing is
  // repeated.
  const int count = litcar();
  if (count < 0) return;
  const std::int8_t n = s8(count - 0x40);
  // Before any character was placed derncar holds 0, which has no glyph.
  if (p.derncar < 0x20) return;
  // placecar brings the cursor back into the page after each character.
  if (n > 0) renderer_.repeat(p.derncar, n);
}

void Decoder::clear_to_end_of_line() {
  page::Page& p = page_;
  bring_into_page(p);
  // The cleared cells show the waiting background when a change waits,
  // else the zone the cursor is in; they open no zone themselves.
  const int background = p.attente == 1 ? p.coulfon : p.fondaffiche;
  const int y = p.curY;
  for (int x = p.curX; x <= page::kColumns - 1; ++x) {
    p.fond.set(x, y, s8(background));
    p.zone.set(x, y, 0);
    p.soul.set(x, y, 0);
    p.modg.set(x, y, 0);
    p.tail.set(x, y, 0);
    p.ecran.set(x, y, 0x20);
    p.drcs.set(x, y, 0);
    p.marks.set(x, y, 0);
    if (p.hauteur == 1) {
      // A double-height space: the row above is cleared in the model too,
      // its coul and tail left as they were.
      p.tail.set(x, y, 1);
      if (y >= 1) {
        p.fond.set(x, y - 1, s8(background));
        p.zone.set(x, y - 1, 0);
        p.soul.set(x, y - 1, 0);
        p.modg.set(x, y - 1, 0);
        p.ecran.set(x, y - 1, 0x20);
        p.drcs.set(x, y - 1, 0);
        p.marks.set(x, y - 1, 0);
      }
    }
  }
  // Only the cursor row is repainted, at any height.
  renderer_.clear_cells(p.curX, y, 40, y, p.invers == 1 ? p.coulcar : background);
}

void Decoder::form_feed() {
  page::Page& p = page_;
  // Rows 1..24 go black; the status row stays on screen.
  renderer_.clear_cells(1, 1, 40, 24, 0);
  p.efface_ecran();
  p.curX = 1;
  p.curY = 1;
  reset_attributes(p);
  p.captefon();
}

}  // namespace quarmel::videotex
