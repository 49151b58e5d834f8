#pragma once
// The path box of the application screen: the file being played, as the
// decoder hands it on when it opens a file.

#include <cstddef>
#include <string>

#include "platform/graphics.h"
#include "shell/layout.h"

namespace quarmel::shell {

// Characters of 8 pixels the path box holds.
constexpr std::size_t kPathColumns = layout::kBoxColumns;

// Clears the path box and shows `shown` (code page 437) in it, cut at the
// box's width. Inline, so that the interpreter's tests, which build a whole
// System, need not link the shell.
inline void show_path(platform::Graphics& gfx, const std::string& shown) {
  // The box's interior is closed by the grey inner outline.
  gfx.setfillstyle(platform::SOLID_FILL, 0);
  gfx.floodfill(layout::kPathBox.seed_x, layout::kPathBox.seed_y, 7);
  gfx.setcolor(layout::kTextColour);
  gfx.outtextxy(layout::kTextLeft, layout::kPathTextTop, shown.substr(0, kPathColumns));
}

}  // namespace quarmel::shell
