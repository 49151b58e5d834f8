#pragma once
// When a window's next frame is due. Frames are paced from the end of the
// last one shown, not from when it was due: a frame that takes longer than
// its period must not make the next one due at once, or a slow window would
// leave a playing page a millisecond of work between two frames. A frame
// that took long also pushes the next one further away, by twice its own
// time at least, so that the page keeps two thirds of the time whatever a
// frame costs.

#include <algorithm>
#include <chrono>

namespace quarmel::platform {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FramePacer(Clock::duration period = std::chrono::microseconds(16667))
      : period_(period) {}

  void set_period(Clock::duration period) { period_ = period; }
  Clock::duration period() const { return period_; }
  // The next frame is due at once.
  void restart(Clock::time_point now) { next_ = now; }
  bool due(Clock::time_point now) const { return now >= next_; }
  Clock::time_point next() const { return next_; }
  // A frame was shown from `start` to `end`.
  void shown(Clock::time_point start, Clock::time_point end) {
    next_ = end + std::max(period_, 2 * (end - start));
  }

 private:
  Clock::duration period_;
  Clock::time_point next_{};
};

}  // namespace quarmel::platform
