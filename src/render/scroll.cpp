// Scrolling: with scrolling on, the page moves up when text or a line feed
// runs past row 24, and down at a line feed upwards from row 1.

#include <cstring>

#include "render/renderer.h"

namespace quarmel::render {

void Renderer::wrap() {
  page::Page& p = page_;
  // Most moves stay inside the page, where there is nothing to do.
  if (p.curX >= 1 && p.curX <= 40 && p.curY >= 0 && p.curY <= 24) return;
  if (p.defilement == 1 && p.curX > 40 && p.curY >= 1 && p.curY <= 24) {
    // A double-height line takes two rows.
    const int row = p.curY + (p.hauteur == 1 ? 2 : 1);
    if (row > 24) {
      scroll(row - 24);
      p.curX = 1;
      p.curY = 24;
      return;
    }
  }
  p.testposcur();
}

void Renderer::scroll(int rows) {
  if (rows == 0) return;
  const int top = kPageRows.top, bottom = kPageRows.bottom();
  const int left = kPageRows.left;
  const auto width = static_cast<std::size_t>(kPageRows.width);
  const int shift = kCellHeight * rows;
  platform::Framebuffer& fb = gfx_.framebuffer();
  const auto move = [&](int y) {
    std::uint8_t* to = &fb.pixels[platform::Framebuffer::index(left, y)];
    const int from = y + shift;
    if (from >= top && from <= bottom) {
      std::memcpy(to, &fb.pixels[platform::Framebuffer::index(left, from)], width);
    } else {
      std::memset(to, 0, width);  // a black row comes in
    }
  };
  if (rows > 0) {
    for (int y = top; y <= bottom; ++y) move(y);
  } else {
    for (int y = bottom; y >= top; --y) move(y);
  }
  page_.defile(rows);
  page_.captefon();  // the cursor row holds other zones now
}

}  // namespace quarmel::render
