#pragma once
// The one check the interpreter makes before a byte that draws or indexes
// the page: after a designation or a download the cursor registers may
// hold the raw bytes of the sequence, off the page. testposcur brings them
// back by its own rules; in the page it would change nothing, so it is
// only called when needed.

#include "page/page.h"

namespace quarmel::videotex {

inline void bring_into_page(page::Page& p) {
  if (p.curX < 1 || p.curX > 40 || p.curY < 0 || p.curY > 24) {
    p.testposcur();
    p.captefon();
  }
}

// A cursor addressing, RS and FF start from plain white on black, normal size,
// alphanumeric.
inline void reset_attributes(page::Page& p) {
  p.coulcar = 15;
  p.coulfon = 0;
  p.hauteur = 0;
  p.largeur = 0;
  p.souligne = 0;
  p.attente = 0;
  p.invers = 0;
  p.clignote = 0;
  p.mode = 0;
}

}  // namespace quarmel::videotex
