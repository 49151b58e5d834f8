#pragma once
// The keyboard as the program reads it: kbhit tells whether a key byte
// waits without taking it, getch waits for one and takes it. An extended
// key arrives as 0 followed by its scan code.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/pointer.h"

namespace quarmel::platform {

class Host;

// The caught stop signal's number, 0 while none came: written only by the
// handler that install_interrupt_handler (below) sets up, the one piece of
// state a signal can reach. interrupted() is asked before every page byte.
extern volatile std::sig_atomic_t g_interrupt_signal;
inline bool interrupted() { return g_interrupt_signal != 0; }

namespace key {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Escape = 27;
// Scan codes, sent after a 0 byte.
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
              F9 = 67, F10 = 68, F11 = 133, F12 = 134;
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
              PgDn = 81, Insert = 82, Delete = 83;
}  // namespace key

// A key script for the headless backend: key bytes given in advance, mouse
// gestures and drops, and pauses. What follows a pause is held back until
// the program waits for a key (getch with nothing waiting, or idle), so a
// script can let a page play to its end before the next key arrives.
struct KeyScript {
  struct Pause {};
  using Step = std::variant<std::uint8_t, Pause, PointerEvent>;
  std::vector<Step> steps;

  KeyScript& keys(std::initializer_list<int> bytes);
  KeyScript& text(const char* s);         // ordinary keys, one byte each
  KeyScript& extended(int scan_code);     // 0 then the scan code
  KeyScript& pause();
  KeyScript& click(int x, int y, int clicks = 1);  // a screen pixel
  KeyScript& wheel(int notches);                   // positive: up
  KeyScript& drop(const std::string& path);
};

class Keyboard {
 public:
  // No source at all: no key ever arrives and kbhit stays 0 (the exporter).
  Keyboard() = default;
  // Headless: keys from a script; once it runs out every read gives Escape.
  explicit Keyboard(KeyScript script);
  // A window: keys from the host, whose window is shown while the program
  // polls and waits.
  explicit Keyboard(Host& host);

  // Nonzero while a key byte waits; takes nothing. Asked before every byte
  // of a page: without a source only a stop signal can answer yes, which
  // is looked at here without a call.
  int kbhit() {
    ++polls_;
    if (host_ == nullptr && !scripted_ && !finished_ && !interrupted()) return 0;
    return poll();
  }
  // Takes the next key byte, waiting for it (through idle) if none waits.
  // Without any source it gives Escape at once, so nothing can hang.
  int getch();
  // Waits until the next frame or the next key, without burning a core: a
  // window waits on its events until its next frame is due, a script lets
  // the keys after its next pause come, no source sleeps one frame.
  void idle();
  // Waits for the next key until `deadline`, for a program that draws
  // nothing new before then: a window shows what was drawn and then rests
  // (it wakes for events only); a script lets the keys after its next pause
  // come, as idle does; no source sleeps until the deadline.
  void rest_until(std::chrono::steady_clock::time_point deadline);
  // The next mouse gesture or drop, oldest first; nothing when none waits.
  // Keys and pointer events are two queues: kbhit sees only keys.
  std::optional<PointerEvent> pointer();
  // Forgets the clicks and wheel turns that wait (made while nothing
  // listened to them); drops are kept.
  void forget_gestures();

  // True once the window was closed, Ctrl+C pressed or the script ran out:
  // from then on every read gives Escape.
  bool finished() const { return finished_; }
  // Counts of kbhit calls and of waits (idle calls, getch's own waits),
  // for tests that check a loop does not spin.
  std::uint64_t polls() const { return polls_; }
  std::uint64_t idles() const { return idles_; }

 private:
  // Brings in what the source has; a poll from kbhit is not eager, and the
  // host passes only a few of those on to its window.
  void pump(bool eager);
  // kbhit for a source, or once finished or interrupted.
  int poll();
  void release_pause();
  // The keys and the pointer events that wait: the host's for a window,
  // the keyboard's own for a script.
  std::deque<std::uint8_t>& waiting();
  std::deque<PointerEvent>& pointers();

  Host* host_ = nullptr;
  bool scripted_ = false;
  std::vector<KeyScript::Step> script_;
  std::size_t next_ = 0;
  std::deque<std::uint8_t> waiting_;
  std::deque<PointerEvent> pointers_;
  bool finished_ = false;
  std::uint64_t polls_ = 0, idles_ = 0;
};

// Ctrl+C in the terminal (and SIGTERM, SIGHUP): installed by both programs,
// read by every keyboard (platform/interrupt.h tells which signal came).
void install_interrupt_handler();
// Forgets an interrupt: for tests that raise one.
void clear_interrupt();

}  // namespace quarmel::platform
