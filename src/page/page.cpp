#include "page/page.h"

namespace quarmel::page {

void Page::efface_ecran() {
  ecran.fill(0);
  drcs.fill(0);
  fond.fill(kNoColour);
  soul.fill(0);
  coul.fill(kNoColour);
  modg.fill(0);
  tail.fill(0);
  marks.fill(0);
  zone.fill(0);
}

void Page::varinit() {
  curX = 1;
  curY = 1;
  hauteur = 0;
  largeur = 0;
  mode = 0;
  queljeu0 = 0;
  queljeu1 = 0;
  coulcar = 15;
  coulfon = 0;
  souligne = 0;
  fondaffiche = 0;
  clignote = 0;
}

void Page::testposcur() {
  // Every step works on the signed 8-bit registers, so a row past 127
  // wraps to a negative value and is then caught by the last step.
  if (curX > 40) {
    curX = 1;
    curY = s8(curY + 1);
    if (hauteur == 1) curY = s8(curY + 1);  // a double-height line spans two rows
  }
  if (curX < 1) {
    curX = 40;
    curY = s8(curY - 1);
    // Applied again in full: the column is now 40, so only the row bounds
    // below still have work to do.
  }
  if (curY > 24) curY = 1;
  if (curY < 0) curY = 1;
}

void Page::defile(int rows) {
  const auto move = [rows](auto& array) {
    if (rows > 0) {
      for (int y = 1; y <= 24; ++y) array.move_row(y, y + rows, 1, 24);
    } else {
      for (int y = 24; y >= 1; --y) array.move_row(y, y + rows, 1, 24);
    }
  };
  move(ecran);
  move(drcs);
  move(fond);
  move(coul);
  move(soul);
  move(modg);
  move(tail);
  move(zone);
  move(marks);
}

void Page::copy_right(int x, int y, int copies) {
  // One loop with a fixed body for all the arrays: a repetition is a few
  // cells long, and each loop's end costs a mispredicted branch.
  const auto e = ecran.get(x, y);
  const auto d = drcs.get(x, y);
  const auto f = fond.get(x, y);
  const auto c = coul.get(x, y);
  const auto s = soul.get(x, y);
  const auto m = modg.get(x, y);
  const auto t = tail.get(x, y);
  const auto k = marks.get(x, y);
  const auto z = zone.get(x, y);
  for (int to = x + 1; to <= x + copies; ++to) {
    ecran.set(to, y, e);
    drcs.set(to, y, d);
    fond.set(to, y, f);
    coul.set(to, y, c);
    soul.set(to, y, s);
    modg.set(to, y, m);
    tail.set(to, y, t);
    marks.set(to, y, k);
    zone.set(to, y, z);
  }
}

void Page::captefon() {
  const std::uint8_t z = zone_at(curX - 1, curY);
  fondaffiche = static_cast<std::int8_t>(zone_fond(z));
  soulaffiche = static_cast<std::int8_t>(zone_soul(z));
}

std::uint8_t Page::zone_at(int column, int row) const {
  for (int x = column; x >= 1; --x) {
    const std::uint8_t z = zone.get(x, row);
    if (z != 0) return z;
    // A cell nothing was drawn in since the clear ends the zone: past it
    // the row is black and not underlined again, as at its start.
    if (fond.get(x, row) == kNoColour) return 0;
  }
  return 0;
}

std::uint8_t Page::zone_shown(int column, int row) const {
  const std::uint8_t z = zone.get(column, row);
  return z != 0 ? z : zone_at(column - 1, row);
}

}  // namespace quarmel::page
