// The dispatch of one byte of the page stream and the table of control
// codes. A US sequence may end on a byte that belongs to what follows; that
// byte goes round the dispatch loop again instead of through a recursive
// call, so a page of any number of downloads keeps a flat stack.

#include "videotex/cursor.h"
#include "videotex/decoder.h"

namespace quarmel::videotex {

using page::s8;

void Decoder::dispatch(std::int8_t karac) {
  for (;;) {
    if (karac >= 0x20) {  // 0x20..0x7F, the byte 0x7F included
      bring_into_page(page_);
      renderer_.placecar(karac);
      return;
    }
    if (karac < 0x08) return;  // 0x00..0x07, and the end of the stream (litcar drops bit 7)
    if (karac != 0x1F) {
      control(karac);
      return;
    }
    const int again = unit_separator();
    if (again < 0) return;
    karac = s8(again);
  }
}

void Decoder::control(std::int8_t code) {
  page::Page& p = page_;
  switch (code) {
    case 0x08:  // BS
      p.curX = s8(p.curX - 1);
      // From the start of row 1 back to the end of row 24.
      if (p.curX == 0 && p.curY == 1) p.curY = 25;
      p.testposcur();
      p.captefon();
      break;
    case 0x09:  // HT
      p.curX = s8(p.curX + 1);
      renderer_.wrap();
      p.captefon();
      break;
    case 0x0A:  // LF
      if (p.curY == 0) {
        // Leaving the status row: the page starts again at its first
        // column, whatever column the status row had reached.
        p.curX = 1;
        p.curY = 1;
        p.captefon();
        break;
      }
      if (p.defilement == 1 && p.curY == 24) {
        renderer_.scroll(1);
        break;
      }
      p.curY = s8(p.curY + 1);
      p.testposcur();
      p.captefon();
      break;
    case 0x0B:  // VT
      bring_into_page(p);
      if (p.defilement == 1 && p.curY == 1) {
        renderer_.scroll(-1);
        break;
      }
      p.curY = s8(p.curY - 1);
      if (p.curY < 1) p.curY = 24;
      p.captefon();
      break;
    case 0x0C:  // FF
      form_feed();
      break;
    case 0x0D:  // CR
      bring_into_page(p);
      p.curX = 1;
      p.captefon();
      break;
    case 0x0E:  // SO
      p.mode = 1;
      p.hauteur = 0;
      p.largeur = 0;
      p.invers = 0;
      p.souligne = 0;
      break;
    case 0x0F:  // SI
      p.mode = 0;
      p.hauteur = 0;
      p.largeur = 0;
      p.invers = 0;
      p.souligne = 0;
      break;
    case 0x12:  // REP
      repetition();
      break;
    case 0x13:  // SEP and the byte after it
      litcar();
      break;
    case 0x16:  // taken as SS2
    case 0x19:  // SS2
      p.mode = 2;
      break;
    case 0x18:  // CAN
      clear_to_end_of_line();
      break;
    case 0x1B:  // ESC
      escape();
      break;
    case 0x1E:  // RS: home, with the attributes of a cursor addressing
      reset_attributes(p);
      p.curX = 1;
      p.curY = 1;
      p.captefon();
      break;
    default:  // 0x10, 0x11, 0x14, 0x15, 0x17, 0x1A, 0x1C, 0x1D: nothing
      break;
  }
}

}  // namespace quarmel::videotex
