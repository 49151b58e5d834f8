// What the interpreter has drawn besides the characters it places: cells
// cleared in one colour, and a cell drawn again from what the page model
// records of it.

#include "render/renderer.h"

namespace quarmel::render {

namespace {

// The registers a redraw sets to draw the cell as the model records it.
struct Registers {
  explicit Registers(const page::Page& p)
      : curX(p.curX), curY(p.curY), coulcar(p.coulcar), fondaffiche(p.fondaffiche),
        soulaffiche(p.soulaffiche), invers(p.invers), largeur(p.largeur), hauteur(p.hauteur),
        mode(p.mode), queljeu0(p.queljeu0), queljeu1(p.queljeu1) {}
  void restore(page::Page& p) const {
    p.curX = curX;
    p.curY = curY;
    p.coulcar = coulcar;
    p.fondaffiche = fondaffiche;
    p.soulaffiche = soulaffiche;
    p.invers = invers;
    p.largeur = largeur;
    p.hauteur = hauteur;
    p.mode = mode;
    p.queljeu0 = queljeu0;
    p.queljeu1 = queljeu1;
  }
  std::int8_t curX, curY, coulcar, fondaffiche, soulaffiche, invers, largeur, hauteur, mode,
      queljeu0, queljeu1;
};

}  // namespace

void Renderer::clear_cells(int left, int top, int right, int bottom, int colour) {
  const Area a = cells_area(left, top, right, bottom);
  gfx_.setfillstyle(platform::SOLID_FILL, colour);
  gfx_.bar(a.left, a.top, a.right(), a.bottom());
}

void Renderer::redraw(int column, int row) {
  page::Page& p = page_;
  // c for G'0, drawn in mode 0; c + 128 for G'1, drawn in mode 1.
  const int shown = p.drcs.get(column, row);
  if (shown == 0) return;
  const bool g1 = shown >= 128;
  const Registers saved(p);
  p.curX = static_cast<std::int8_t>(column);
  p.curY = static_cast<std::int8_t>(row);
  p.hauteur = 0;
  p.largeur = 0;
  p.invers = 0;
  p.mode = g1 ? 1 : 0;
  (g1 ? p.queljeu1 : p.queljeu0) = 1;
  p.fondaffiche = p.fond.get(column, row);
  p.soulaffiche = 0;  // a redrawn cell loses its underline
  p.coulcar = p.coul.get(column, row);
  dessinecar(g1 ? shown - 128 : shown);
  saved.restore(p);
}

}  // namespace quarmel::render
