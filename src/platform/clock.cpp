/*
 * Reads the steady clock in microseconds and waits on it, through the keyboard when one was given
 * and by sleeping otherwise.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

#include "platform/keyboard.h"

namespace quarmel::platform {

std::int64_t HostClock::now() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void HostClock::wait_until(std::int64_t deadline) {
  if (keyboard_ != nullptr) {
    keyboard_->idle();
    return;
  }
  const std::int64_t left = deadline - now();
  if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(left));
}

void HostClock::rest_until(std::int64_t deadline) {
  // The count becomes a time_point again on the epoch now() counts from, so deadlines must come
  // from that scale.
  const std::chrono::steady_clock::time_point at{std::chrono::microseconds(deadline)};
  if (keyboard_ != nullptr) {
    keyboard_->rest_until(at);
    return;
  }
  std::this_thread::sleep_until(at);
}

}  // namespace quarmel::platform
