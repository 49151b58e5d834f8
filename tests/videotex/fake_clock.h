#pragma once
// A clock for paced playback that moves only when the playback waits: a
// wait jumps to its deadline, or by a fixed step whatever the deadline (as
// a window that wakes at each of its frames). A key can be made to arrive at a given
// time: the keyboard is let idle once the clock passes it, which releases
// the keys after the script's pause.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/clock.h"
#include "platform/keyboard.h"

namespace quarmel::testing {

class FakeClock final : public platform::Clock {
 public:
  explicit FakeClock(std::int64_t step = 0) : step_(step) {}

  std::int64_t now() override { return now_; }
  void wait_until(std::int64_t deadline) override {
    ++waits_;
    if (deadline > now_) now_ = step_ > 0 ? now_ + step_ : deadline;
    if (key_at_ && now_ >= *key_at_) {
      key_at_.reset();
      keyboard_->idle();
    }
  }

  // The keys after the script's next pause come at `t`.
  void key_at(std::int64_t t, platform::Keyboard& keyboard) {
    key_at_ = t;
    keyboard_ = &keyboard;
  }
  int waits() const { return waits_; }

 private:
  std::int64_t step_;
  std::int64_t now_ = 1'000'000;  // not 0: the line starts whenever the page does
  int waits_ = 0;
  std::optional<std::int64_t> key_at_;
  platform::Keyboard* keyboard_ = nullptr;
};

}  // namespace quarmel::testing
