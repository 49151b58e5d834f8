#pragma once
// What a display backend offers the host (platform/host.h): a screen to
// open and close, frames to show, key bytes to collect, and a way to wait
// without spinning. The SDL2 window and the headless backend
// implement it; nothing above the platform layer sees which one runs.

#include <cstdint>
#include <deque>
#include <string>

#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/pointer.h"

namespace quarmel::platform {

class Display {
 public:
  virtual ~Display() = default;

  // Opens the screen. On failure returns false and puts one line saying why
  // into `error` (for instance that no display is available).
  virtual bool open(std::string& error) = 0;
  virtual void close() = 0;

  // Called on every few keyboard polls, so it must cost next to nothing: the
  // backend looks at window events at most about once a millisecond, shows
  // `fb` through `palette` at most once per refresh, and appends the bytes
  // of keys typed since the last call to `keys` (the key codes of keyboard.h:
  // an extended key is 0 followed by its scan code).
  virtual void poll(const Framebuffer& fb, const PaletteState& palette,
                    std::deque<std::uint8_t>& keys) = 0;

  // Blocks until the next frame is due or an event arrives; then polls.
  virtual void idle(const Framebuffer& fb, const PaletteState& palette,
                    std::deque<std::uint8_t>& keys) = 0;

  // True once the user closed the window or pressed Ctrl+C, and while no
  // screen is open after one was closed or failed to open (no key can come
  // then): from then on the keyboard gives Escape to every read.
  virtual bool quit_requested() const = 0;

  // The next mouse gesture or drop that came with the events polled so far,
  // oldest first; false when none waits. A backend without a pointer has
  // none.
  virtual bool next_pointer(PointerEvent& /*event*/) { return false; }
  // Names what the window shows, in its title bar (UTF-8).
  virtual void set_title(const std::string& /*title*/) {}
};

}  // namespace quarmel::platform
