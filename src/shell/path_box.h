#pragma once
// The path box of the application screen: the file being played, as the
// decoder hands it on when it opens a file.

#include <cstddef>
#include <string>

#include "platform/graphics.h"

namespace quarmel::shell {

// Characters of 8 pixels the path box holds from x = 32 (32 + 8 * 72 = 608).
constexpr std::size_t kPathColumns = 72;

// Clears the path box and shows `shown` (code page 437) in it, cut at the
// box's width. Inline, so that the interpreter's tests, which build a whole
// System, need not link the shell.
inline void show_path(platform::Graphics& gfx, const std::string& shown) {
  // The box's interior is closed by the grey inner outline.
  gfx.setfillstyle(platform::SOLID_FILL, 0);
  gfx.floodfill(300, 75, 7);
  gfx.setcolor(11);
  gfx.outtextxy(32, 75, shown.substr(0, kPathColumns));
}

}  // namespace quarmel::shell
