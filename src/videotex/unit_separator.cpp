// The unit separator US (0x1F): cursor addressing, the designation of the
// bank that downloads fill, and the download of character patterns. The
// whole sequence is read within the call that received the US.

#include "videotex/cursor.h"
#include "videotex/decoder.h"

namespace quarmel::videotex {

using page::s8;

namespace {

// The cursor address of the row byte `psy` and the column byte `psx`,
// either two decimal digits of the row (column 1) or 0x40 + row and
// 0x40 + column; false for an address outside rows 0..24 and columns
// 1..40, which the terminal ignores.
bool adresse(std::int8_t psy, std::int8_t psx, int& column, int& row) {
  if (psy >= 0x30 && psy <= 0x32) {
    column = 1;
    row = (psy - 0x30) * 10 + (psx - 0x30);
  } else {
    column = psx - 0x40;
    row = psy - 0x40;
  }
  return column >= 1 && column <= 40 && row >= 0 && row <= 24;
}

}  // namespace

int Decoder::unit_separator() {
  page::Page& p = page_;
  const std::int8_t psy = s8(litcar());
  const std::int8_t psx = s8(litcar());
  if (psy != 0x23 || psx < 0x20) {
    int column = 0, row = 0;
    if (adresse(psy, psx, column, row)) {
      reset_attributes(p);
      p.curX = s8(column);
      p.curY = s8(row);
      p.captefon();
    }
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
  // A download leaves the cursor and the attributes where they were: the
  // renderer puts back what its redraws move.
  return download(psx);
}

int Decoder::download(std::int8_t first) {
  page::Page& p = page_;
  // Patterns for consecutive codes from `first` on, until a byte other
  // than 0x30 follows a pattern.
  p.premtel = first;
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
