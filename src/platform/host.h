#pragma once
// The host the program runs on: the display, its event pump, the keys and
// the mouse gestures and drops that came through it, and what the window
// shows. The graphics mode opens and closes the screen here; the keyboard
// reads its keys from here; the window is shown whenever the keyboard
// polls or waits and a frame is due, so a playing page is seen as it is
// drawn. The host decides when a frame is due; the display shows it.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/display.h"
#include "platform/frame_pacer.h"
#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/pointer.h"

namespace quarmel::platform {

class Host {
 public:
  // `display` outlives the host. Until a screen is opened, the window shows
  // a blank screen.
  explicit Host(Display& display);
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Opens the screen showing `fb` through `palette` (both outlive the open
  // screen). On failure returns false and puts one line saying why into
  // `error`.
  bool open(const Framebuffer& fb, const PaletteState& palette, std::string& error);
  void close();

  // Takes the window's events and shows a frame if one is due. A look that
  // is not `eager` passes only one call in kStride on to the display: the
  // display throttles itself by the clock, and skipping the call keeps a
  // poll per page byte cheap. While keys wait the display is not polled.
  // False when the call was skipped.
  bool pump(bool eager);
  // Blocks until the next frame is due or an event arrives; then takes the
  // events and shows the frame if it is due.
  void idle();
  // For a program that draws nothing more until `deadline` unless an event
  // comes (a cursor that steps by the clock): shows what it drew when the
  // frame falls due, then lets the window rest, waking for nothing but
  // events until `deadline`. Returns then, or as soon as keys, a gesture or
  // a request to quit came: the program answers first, and the next call
  // shows what it drew at once. Events that bring the program nothing keep
  // it resting; a window to be drawn anew is given a frame meanwhile. A
  // stop signal ends it too, within a tenth of a second.
  void rest_until(std::chrono::steady_clock::time_point deadline);
  // The key bytes typed and not yet read (the codes of keyboard.h).
  std::deque<std::uint8_t>& keys() { return keys_; }
  // True once the window was closed or Ctrl+C pressed in it, and while no
  // screen is open after one was closed or failed to open.
  bool quit_requested() const { return display_.quit_requested(); }
  // The mouse gestures and drops that came with the events taken so far,
  // oldest first (the display hands them over when asked).
  std::deque<PointerEvent>& pointers();
  // Names what the window shows, in its title bar (UTF-8).
  void set_title(const std::string& title) { display_.set_title(title); }

 private:
  using Clock = FramePacer::Clock;
  static constexpr unsigned kStride = 8;
  // A screen that has not changed for this many due frames in a row (a
  // second: longer than the pause of a scrolling name) rests: the host
  // wakes for one frame in kRestStride only, until an event comes.
  // Comparing the screen, and waking at all, are what an idle window costs.
  static constexpr unsigned kQuietFrames = 60, kRestStride = 4;

  // Takes the display's period; a display without one is not paced.
  void take_period();
  bool due(Clock::time_point now) const { return !paced_ || pacer_.due(now); }
  bool resting() const { return !display_.stirred() && quiet_ >= kQuietFrames; }
  // Shows a frame; false when nothing had changed.
  bool frame(Clock::time_point now);
  // Moves the display's gestures into pointers_; how many wait then.
  std::size_t take_pointers();

  Display& display_;
  const Framebuffer* fb_ = &blank_;
  const PaletteState* palette_ = &blank_palette_;
  Framebuffer blank_{};
  PaletteState blank_palette_{};
  std::deque<std::uint8_t> keys_;
  std::deque<PointerEvent> pointers_;
  unsigned stride_ = 0;
  FramePacer pacer_;
  bool paced_ = false;
  unsigned quiet_ = 0;  // due frames in a row in which the screen had not changed
};

}  // namespace quarmel::platform
