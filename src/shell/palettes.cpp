// The two palettes of the viewer. Each rewrites, for the colour numbers it
// changes, the colour register that the current palette record shows that
// colour through (colour 6 is shown by register 20, colour 14 by 62), so the
// whole screen takes the new colours at once and nothing is redrawn.

#include <array>

#include "shell/shell.h"

namespace quarmel::shell {

namespace {

struct Entry {
  int k, red, green, blue;
};

// In the order they are loaded.
constexpr std::array<Entry, 10> kColour{{
    {1, 0, 0, 63},
    {4, 63, 0, 0},
    {5, 63, 0, 63},
    {2, 0, 63, 0},
    {3, 0, 63, 63},
    {14, 63, 63, 21},
    {6, 20, 15, 30},
    {11, 55, 55, 0},
    {13, 40, 12, 40},
    {10, 45, 40, 30},
}};

// Only the six chromatic Videotex colours turn grey; the frame, the buttons
// and the captions keep their colours.
constexpr std::array<Entry, 6> kGrey{{
    {1, 25, 25, 25},
    {4, 32, 32, 32},
    {5, 38, 38, 38},
    {2, 44, 44, 44},
    {3, 50, 50, 50},
    {14, 57, 57, 57},
}};

template <std::size_t N>
void load(System& sys, const std::array<Entry, N>& table) {
  sys.graphics.getpalette(&sys.shell.pal);
  for (const Entry& e : table) {
    const int reg = sys.shell.pal.colors[static_cast<std::size_t>(e.k)];
    sys.graphics.setrgbpalette(reg, e.red, e.green, e.blue);
  }
}

}  // namespace

void couleur(System& sys) {
  load(sys, kColour);
  sys.shell.noirblanc = 0;
}

void noiretblanc(System& sys) {
  load(sys, kGrey);
  sys.shell.noirblanc = 1;
}

}  // namespace quarmel::shell
