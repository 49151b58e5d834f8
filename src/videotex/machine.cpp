/*
 * Graphics mode comes first, then the registers and page model are reset.
 */
#include "videotex/machine.h"

namespace quarmel::videotex {

void start(Machine& m) {
  int driver = 0, mode = 0;
  m.graphics.initgraph(&driver, &mode, "");
  m.page.varinit();
  m.page.efface_ecran();
}

}  // namespace quarmel::videotex
