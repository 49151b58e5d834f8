/*
 * Fits a picture into a window at a whole-number scale and intersects rectangles. The short forms
 * pass the full screen size to the long ones, and placement takes its scale from the scale
 * function.
 */
#include "platform/letterbox.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace quarmel::platform {

int whole_scale(int width, int height) {
  return whole_scale(width, height, kScreenWidth, kScreenHeight);
}

Rect letterbox(int width, int height) {
  return letterbox(width, height, kScreenWidth, kScreenHeight);
}

int whole_scale(int width, int height, int source_w, int source_h) {
  if (source_w <= 0 || source_h <= 0) return 1;
  return std::max(1, std::min(width / source_w, height / source_h));
}

Rect letterbox(int width, int height, int source_w, int source_h) {
  const int s = whole_scale(width, height, source_w, source_h);
  const int w = source_w * s, h = source_h * s;
  // The 640 x 480 screen in 1000 x 700 keeps scale 1 and lands at (180, 110).
  return {(width - w) / 2, (height - h) / 2, w, h};
}

Rect intersect(const Rect& a, const Rect& b) {
  const int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
  const int x2 = std::min(a.x + a.w, b.x + b.w), y2 = std::min(a.y + a.h, b.y + b.h);
  if (x2 <= x1 || y2 <= y1) return {};
  return {x1, y1, x2 - x1, y2 - y1};
}

}  // namespace quarmel::platform
