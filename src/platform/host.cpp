#include "platform/host.h"

#include <utility>

namespace quarmel::platform {

bool Host::open(const Framebuffer& fb, const PaletteState& palette, std::string& error) {
  fb_ = &fb;
  palette_ = &palette;
  return display_.open(error);
}

void Host::close() { display_.close(); }

bool Host::pump(bool eager) {
  if (!eager && ++stride_ < kStride) return false;
  stride_ = 0;
  if (keys_.empty()) display_.poll(*fb_, *palette_, keys_);
  return true;
}

void Host::idle() { display_.idle(*fb_, *palette_, keys_); }

std::deque<PointerEvent>& Host::pointers() {
  PointerEvent e;
  while (display_.next_pointer(e)) pointers_.push_back(std::move(e));
  return pointers_;
}

}  // namespace quarmel::platform
