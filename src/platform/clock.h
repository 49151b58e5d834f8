#pragma once
// Time for a page played at the speed of a line: a clock to read and a way
// to wait on it. The playback is given one; the host's runs on the steady
// clock, a test's moves only when told to.

#include <cstdint>

namespace quarmel::platform {

class Keyboard;

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds from an arbitrary start, never going back.
  virtual std::int64_t now() = 0;
  // Waits until `deadline` or until something the program must see comes
  // first (a key, a frame of the window to show); may return early, and
  // never spins.
  virtual void wait_until(std::int64_t deadline) = 0;
  // The same for a program that draws nothing new until `deadline` unless a
  // key comes (a cursor stepping by the clock): a window need not wake at
  // its frames in between, so only the deadline or a key ends the wait.
  virtual void rest_until(std::int64_t deadline) { wait_until(deadline); }
};

// The host's steady clock. Given a keyboard, a wait lets the keyboard idle:
// a window shows its next frame and takes its events, so that the wait ends
// at that frame or at a key, whichever comes first (bytes due before the
// next frame could not be seen earlier anyway). Without one, a wait sleeps
// until the deadline.
class HostClock final : public Clock {
 public:
  explicit HostClock(Keyboard* keyboard = nullptr) : keyboard_(keyboard) {}
  std::int64_t now() override;
  void wait_until(std::int64_t deadline) override;
  void rest_until(std::int64_t deadline) override;

 private:
  Keyboard* keyboard_;
};

}  // namespace quarmel::platform
