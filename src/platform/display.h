#pragma once
// What a display backend offers the host (platform/host.h): a screen to
// open and close, events to take as key bytes, a way to wait for them
// without spinning, and frames to show when the host says so (the host
// decides when a frame is due). The SDL2 window and the headless backend
// implement it; nothing above the platform layer sees which one runs.

#include <chrono>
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
  // backend looks at window events at most about once a millisecond and
  // appends the bytes of keys typed since then to `keys` (the key codes of
  // keyboard.h: an extended key is 0 followed by its scan code). True when
  // it looked: the host then shows a frame if one is due.
  virtual bool poll(std::deque<std::uint8_t>& keys) = 0;

  // Blocks until an event arrives or `timeout` has passed, then takes the
  // events as poll does. Without a screen open it sleeps one refresh.
  virtual void wait(std::chrono::milliseconds timeout, std::deque<std::uint8_t>& keys) = 0;

  // Shows `fb` through `palette`, sending only what changed since the last
  // frame. False when nothing changed and nothing was sent.
  virtual bool present(const Framebuffer& /*fb*/, const PaletteState& /*palette*/) {
    return false;
  }
  // The time between two refreshes of the screen; zero for a display that
  // has none, which is given a frame on every look and every wait.
  virtual std::chrono::microseconds refresh_period() const { return {}; }
  // True while an event came, or the window must be drawn anew, since the
  // last frame: such a window does not rest.
  virtual bool stirred() const { return false; }
  // True while the window must be drawn whole anew (it was exposed or
  // resized, or shows another part of the screen) whatever the screen holds.
  virtual bool needs_redraw() const { return false; }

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
