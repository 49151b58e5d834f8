#include "platform/host.h"

#include <algorithm>
#include <utility>

#include "platform/keyboard.h"

namespace quarmel::platform {

Host::Host(Display& display) : display_(display) { take_period(); }

void Host::take_period() {
  const std::chrono::microseconds period = display_.refresh_period();
  paced_ = period.count() > 0;
  if (paced_) pacer_.set_period(period);
}

bool Host::open(const Framebuffer& fb, const PaletteState& palette, std::string& error) {
  fb_ = &fb;
  palette_ = &palette;
  if (!display_.open(error)) return false;
  take_period();
  quiet_ = 0;
  pacer_.restart(Clock::now());
  return true;
}

void Host::close() { display_.close(); }

bool Host::pump(bool eager) {
  if (!eager && ++stride_ < kStride) return false;
  stride_ = 0;
  if (!keys_.empty() || !display_.poll(keys_)) return true;
  const Clock::time_point now = Clock::now();
  if (!due(now)) return true;
  // A frame due while the program polls comes while it is at work (a page
  // playing), and it may draw at any moment: the window does not rest
  // until it has waited a while in idle.
  quiet_ = 0;
  frame(now);
  return true;
}

void Host::idle() {
  const Clock::time_point now = Clock::now();
  Clock::time_point next = pacer_.next();
  if (resting()) next += (kRestStride - 1) * pacer_.period();
  std::chrono::milliseconds wait{0};
  if (paced_ && next > now) wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
  display_.wait(wait, keys_);
  const Clock::time_point then = Clock::now();
  if (due(then)) frame(then);
}

void Host::rest_until(Clock::time_point deadline) {
  // The longest single wait: a display's wait goes on through a stop
  // signal, which must still be answered at once for a person.
  constexpr std::chrono::milliseconds kLongest{100};
  bool owed = true;  // the program drew before this call
  Clock::time_point now = Clock::now();
  // A stop signal ends the wait it interrupts: the keyboard then gives
  // Escape.
  while (keys_.empty() && !quit_requested() && !interrupted()) {
    if (owed && due(now)) {
      // A frame that found nothing changed holds the next one back for
      // nothing: what the program draws on the next event (the text of a
      // key after its press) shows at once.
      const Clock::time_point next = pacer_.next();
      if (!frame(now)) pacer_.restart(next);
      owed = false;
      now = Clock::now();
    }
    if (now >= deadline) return;
    // Until the owed frame is due, or else the deadline: no refresh in
    // between shows anything new.
    const Clock::time_point until = owed ? std::min(pacer_.next(), deadline) : deadline;
    const auto left = std::max(until - now, Clock::duration::zero());
    const auto wait = std::min(kLongest, std::chrono::ceil<std::chrono::milliseconds>(left));
    const std::size_t gestures = take_pointers();
    display_.wait(wait, keys_);
    now = Clock::now();
    if (take_pointers() != gestures) return;
    // Other events (the mouse moving, a modifier pressed, a key let go)
    // bring the program nothing and go on resting, but a window to be drawn
    // anew is given its frame.
    if (display_.needs_redraw()) owed = true;
  }
}

bool Host::frame(Clock::time_point now) {
  const bool sent = display_.present(*fb_, *palette_);
  if (sent) {
    quiet_ = 0;
  } else {
    ++quiet_;
  }
  pacer_.shown(now, Clock::now());
  return sent;
}

std::size_t Host::take_pointers() {
  PointerEvent e;
  while (display_.next_pointer(e)) pointers_.push_back(std::move(e));
  return pointers_.size();
}

std::deque<PointerEvent>& Host::pointers() {
  take_pointers();
  return pointers_;
}

}  // namespace quarmel::platform
