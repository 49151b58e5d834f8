// The application screen: the graphics mode, the title bar, the mask, path
// and file-list boxes, the page frame and the key bar, drawn once at start.
// Each framed box is a white outline, a grey one just inside it and a second
// grey one further in; the gap between the greys is colour 6, the interior
// colour 0, and the inner grey outline closes the interior for the flood
// fills that clear it later.

#include "shell/layout.h"
#include "shell/shell.h"

namespace quarmel::shell {

namespace {

using platform::SOLID_FILL;

constexpr const char* kTitle = "Quarmel V2.0";
// The key captions, code page 437 ("R\x82init" is Réinit, "\x82" é): with
// four blanks between the words they start 88 and 168 pixels after the first.
constexpr const char* kCaptionTop = "Bascule    Change    R\x82init";
constexpr const char* kCaptionBottom = "Couleur    Masque    \x82" "cran";

// A framed box whose interior is filled with `interior`, border colour 7.
void framed_box(platform::Graphics& g, const layout::Box& b, int interior) {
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
void rectangle(platform::Graphics& g, const layout::Frame& f) {
  g.rectangle(f.left, f.top, f.right, f.bottom);
}

void page_frame(platform::Graphics& g) {
  g.setcolor(15);
  rectangle(g, layout::kPageFrame);
  g.setfillstyle(SOLID_FILL, 6);
  g.floodfill(layout::kBackgroundSeedX, layout::kBackgroundSeedY, 15);
  g.setcolor(7);
  rectangle(g, layout::kPageFrameOuterGrey);
  rectangle(g, layout::kPageFrameInnerGrey);
  g.floodfill(layout::kPageFrameGapX, layout::kPageFrameGapY, 7);
}

void bars(platform::Graphics& g) {
  g.setfillstyle(SOLID_FILL, 13);
  const layout::Band& top = layout::kTitleBar;
  const layout::Band& keys = layout::kKeyBar;
  g.bar(top.left, top.top, top.right, top.bottom);
  g.bar(keys.left, keys.top, keys.right, keys.bottom);
  g.setcolor(0);
  g.line(top.left, layout::kTitleBarEdge, top.right, layout::kTitleBarEdge);
  g.line(keys.left, layout::kKeyBarDarkEdge, keys.right, layout::kKeyBarDarkEdge);
  g.line(keys.left, keys.bottom, keys.right, keys.bottom);
  g.setcolor(15);
  g.line(keys.left, layout::kKeyBarLightEdge, keys.right, layout::kKeyBarLightEdge);
}

// The black copy, two pixels right and down, shows as the white title's
// shadow because text leaves its background alone.
void title(platform::Graphics& g) {
  g.setcolor(0);
  g.outtextxy(layout::kTitleLeft + layout::kTitleShadow, layout::kTitleTop + layout::kTitleShadow,
              kTitle);
  g.setcolor(15);
  const layout::Band& top = layout::kTitleBar;
  g.line(top.left, top.top, top.right, top.top);
  g.outtextxy(layout::kTitleLeft, layout::kTitleTop, kTitle);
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
  framed_box(g, layout::kMaskBox, 0);
  framed_box(g, layout::kPathBox, 0);
  framed_box(g, layout::kListBox, 0);
  bars(g);
  title(g);
  dessintouche(sys, layout::kKeyF1Left, layout::kKeysTop, "F1");
  dessintouche(sys, layout::kKeyF2Left, layout::kKeysTop, "F2");
  dessintouche(sys, layout::kKeyF3Left, layout::kKeysTop, "F3");
  g.setcolor(11);
  g.outtextxy(layout::kCaptionLeft, layout::kCaptionTopRow, kCaptionTop);
  g.outtextxy(layout::kCaptionLeft, layout::kCaptionBottomRow, kCaptionBottom);
}

void dessintouche(System& sys, int x, int y, const std::string& txt) {
  platform::Graphics& g = sys.graphics;
  const layout::KeyCap& k = layout::kKeyCap;
  const int right = x + k.side, bottom = y + k.side;  // the key's square
  const int fl = x + k.bevel, ft = y + k.bevel, fr = right - k.bevel, fb = bottom - k.bevel;
  g.setfillstyle(SOLID_FILL, 10);
  g.bar(x, y, right, bottom);
  g.setcolor(0);
  g.rectangle(fl, ft, fr, fb);
  g.rectangle(x, y, right, bottom);
  // Light on the top and left edges, dark on the bottom and right; the
  // corners' diagonals join the square to its face.
  g.setcolor(15);
  g.line(x, y, right, y);
  g.line(x, y, x, bottom);
  g.line(fl, ft, fr, ft);
  g.line(fl, ft, fl, fb);
  g.line(x + 1, y + 1, fl - 1, ft - 1);
  g.setcolor(0);
  g.line(right, y, fr, ft);
  g.line(x, bottom, fl, fb);
  g.line(right, bottom, fr, fb);
  g.outtextxy(x + k.label_x, y + k.label_y, txt);
}

}  // namespace quarmel::shell
