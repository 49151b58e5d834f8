// A text picture of part of the framebuffer, for readable test failures.

#include "platform/framebuffer.h"

#include <algorithm>

namespace quarmel::platform {

// Takes the corners in either order, both inclusive, and clips them to the screen before reading
// any pixel.
std::string dump(const Framebuffer& fb, int left, int top, int right, int bottom) {
  const int x1 = std::max(std::min(left, right), 0);
  const int x2 = std::min(std::max(left, right), kScreenWidth - 1);
  const int y1 = std::max(std::min(top, bottom), 0);
  const int y2 = std::min(std::max(top, bottom), kScreenHeight - 1);
  std::string out;
  // A rectangle wholly off the screen ends up crossed: columns 700 to 710 give x1 = 700 and x2 =
  // 639.
  if (x1 > x2 || y1 > y2) return out;
  out.reserve(static_cast<std::size_t>((x2 - x1 + 2) * (y2 - y1 + 1)));
  for (int y = y1; y <= y2; ++y) {
    // The mask keeps the index within the sixteen digits, whatever the byte holds.
    for (int x = x1; x <= x2; ++x) out += "0123456789abcdef"[fb.at(x, y) & 15];
    out += '\n';
  }
  return out;
}

}  // namespace quarmel::platform
