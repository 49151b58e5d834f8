#include "platform/letterbox.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace quarmel::platform {

int whole_scale(int width, int height) {
  return std::max(1, std::min(width / kScreenWidth, height / kScreenHeight));
}

Rect letterbox(int width, int height) {
  const int s = whole_scale(width, height);
  const int w = kScreenWidth * s, h = kScreenHeight * s;
  return {(width - w) / 2, (height - h) / 2, w, h};
}

}  // namespace quarmel::platform
