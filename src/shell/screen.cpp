// The application screen: the graphics mode, the title bar, the mask, path
// and file-list boxes, the page frame and the key bar, drawn once at start.
// Each framed box is a white outline, a grey one just inside it and a second
// grey one further in; the gap between the greys is colour 6, the interior
// colour 0, and the inner grey outline closes the interior for the flood
// fills that clear it later.

#include "shell/shell.h"

namespace quarmel::shell {

namespace {

using platform::SOLID_FILL;

constexpr const char* kTitle = "Quarmel V2.0";
// The key captions, code page 437 ("R\x82init" is Réinit, "\x82" é): with
// four blanks between the words they start at x = 22, 110 and 190.
constexpr const char* kCaptionTop = "Bascule    Change    R\x82init";
constexpr const char* kCaptionBottom = "Couleur    Masque    \x82" "cran";

struct Box {
  int left, top, right, bottom;  // the white outline
  int seed_x, seed_y;            // a point of the interior
};

// A framed box whose interior is filled with `interior`, border colour 7.
void framed_box(platform::Graphics& g, const Box& b, int interior) {
  g.setcolor(15);
  g.rectangle(b.left, b.top, b.right, b.bottom);
  g.setcolor(7);
  g.rectangle(b.left + 1, b.top + 1, b.right - 1, b.bottom - 1);
  g.rectangle(b.left + 7, b.top + 6, b.right - 7, b.bottom - 6);
  g.setfillstyle(SOLID_FILL, interior);
  g.floodfill(b.seed_x, b.seed_y, 7);
}

// The page frame: the white outline bounds the background fill, so its
// inside stays colour 0; then only the gap between the greys is filled.
void page_frame(platform::Graphics& g) {
  g.setcolor(15);
  g.rectangle(279, 104, 621, 377);
  g.setfillstyle(SOLID_FILL, 6);
  g.floodfill(1, 1, 15);
  g.setcolor(7);
  g.rectangle(280, 105, 620, 376);
  g.rectangle(286, 111, 614, 370);
  g.floodfill(285, 110, 7);
}

void bars(platform::Graphics& g) {
  g.setfillstyle(SOLID_FILL, 13);
  g.bar(1, 1, 639, 15);
  g.bar(1, 402, 639, 460);
  g.setcolor(0);
  g.line(1, 16, 639, 16);
  g.line(1, 400, 639, 400);
  g.line(1, 460, 639, 460);
  g.setcolor(15);
  g.line(1, 401, 639, 401);
}

// The black copy, two pixels right and down, shows as the white title's
// shadow because text leaves its background alone.
void title(platform::Graphics& g) {
  g.setcolor(0);
  g.outtextxy(132, 7, kTitle);
  g.setcolor(15);
  g.line(1, 1, 639, 1);
  g.outtextxy(130, 5, kTitle);
}

}  // namespace

void initgraf(System& sys) {
  platform::Graphics& g = sys.graphics;
  sys.shell.graphdriver = 0;  // detect
  if (g.registerbgidriver(platform::EGAVGA_driver) < 0) throw ProgramExit{1};
  g.initgraph(&sys.shell.graphdriver, &sys.shell.graphmode, "");
  // No mode means no screen to draw on: the program ends, and its entry
  // says why (graphics.error()).
  if (g.graphresult() != platform::grOk) throw ProgramExit{1};
}

void start_viewer(System& sys) {
  sys.page.varinit();
  traceecran(sys);
  sys.page.efface_ecran();
}

void traceecran(System& sys) {
  platform::Graphics& g = sys.graphics;
  initgraf(sys);
  couleur(sys);
  page_frame(g);
  framed_box(g, {19, 24, 621, 51, 300, 35}, 0);    // mask
  framed_box(g, {19, 64, 621, 91, 300, 75}, 0);    // path
  framed_box(g, {19, 103, 137, 377, 28, 111}, 0);  // file list
  bars(g);
  title(g);
  dessintouche(sys, 40, 408, "F1");
  dessintouche(sys, 120, 408, "F2");
  dessintouche(sys, 200, 408, "F3");
  g.setcolor(11);
  g.outtextxy(22, 438, kCaptionTop);
  g.outtextxy(22, 448, kCaptionBottom);
}

void dessintouche(System& sys, int x, int y, const std::string& txt) {
  platform::Graphics& g = sys.graphics;
  g.setfillstyle(SOLID_FILL, 10);
  g.bar(x, y, x + 25, y + 25);
  g.setcolor(0);
  g.rectangle(x + 3, y + 3, x + 22, y + 22);
  g.rectangle(x, y, x + 25, y + 25);
  // Light on the top and left edges, dark on the bottom and right.
  g.setcolor(15);
  g.line(x, y, x + 25, y);
  g.line(x, y, x, y + 25);
  g.line(x + 3, y + 3, x + 22, y + 3);
  g.line(x + 3, y + 3, x + 3, y + 22);
  g.line(x + 1, y + 1, x + 2, y + 2);
  g.setcolor(0);
  g.line(x + 25, y, x + 22, y + 3);
  g.line(x, y + 25, x + 3, y + 22);
  g.line(x + 25, y + 25, x + 22, y + 22);
  g.outtextxy(x + 6, y + 10, txt);
}

}  // namespace quarmel::shell
