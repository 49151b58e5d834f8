// The unit separator US (0x1F): cursor addressing, the designation of the
// bank that downloads fill, and the download of character patterns. The
// whole sequence is read within the call that received the US.

#include "videotex/decoder.h"

namespace quarmel::videotex {

using page::s8;

namespace {

// Every US sequence starts from plain white on black, normal size.
void reset_attributes(page::Page& p) {
  p.coulcar = 15;
  p.coulfon = 0;
  p.hauteur = 0;
  p.largeur = 0;
  p.souligne = 0;
  p.attente = 0;
  p.invers = 0;
  p.mode = 0;
}

// Cursor addressing from the row byte `psy` and the column byte `psx`,
// either as two decimal digits of the row (column 1) or as 0x40 + row and
// 0x40 + column. Whatever neither form explains goes to testposcur raw.
void adressage(page::Page& p, std::int8_t psy, std::int8_t psx) {
  if (psy >= 0x30 && psy <= 0x32) {
    p.curX = 1;
    p.curY = s8((psy - 0x30) * 10 + (psx - 0x30));
  }
  if (p.curX > 0x3F) {
    p.curY = s8(p.curY - 0x40);
    p.curX = s8(p.curX - 0x40);
  }
  p.testposcur();
  p.captefon();
}

}  // namespace

int Decoder::unit_separator() {
  page::Page& p = page_;
  reset_attributes(p);
  const std::int8_t psy = s8(litcar());
  const std::int8_t psx = s8(litcar());
  p.curY = psy;
  p.curX = psx;
  if (psy != 0x23 || psx < 0x20) {
    adressage(p, psy, psx);
    return -1;
  }
  if (psx == 0x20) {
    // Designation: the third of four further bytes names the bank.
    litcar();
    litcar();
    const int bank = litcar();
    litcar();
    if (bank == 0x42) p.jeudrcs = 1;
    if (bank == 0x43) p.jeudrcs = 2;
    return -1;
  }
  // Download: patterns for consecutive codes from `psx` on, until a byte
  // other than 0x30 follows a pattern.
  p.premtel = psx;
  litcar();  // not examined
  for (;;) {
    int fini = telecharge();
    if (fini == 0) {
      const int b = litcar();
      if (b == 0x30) {
        fini = 1;
      } else if (b == 0x1F) {
        fini = 0x1F;
      } else {
        return b;  // belongs to what follows: dispatched as if alone
      }
    }
    if (fini != 1) return 0x1F;  // a new US sequence starts at once
    p.premtel = s8(p.premtel + 1);
  }
}

}  // namespace quarmel::videotex
