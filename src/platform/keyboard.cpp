#include "platform/keyboard.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/host.h"

namespace quarmel::platform {

KeyScript& KeyScript::keys(std::initializer_list<int> bytes) {
  for (int b : bytes) steps.emplace_back(static_cast<std::uint8_t>(b));
  return *this;
}

KeyScript& KeyScript::text(const char* s) {
  for (; *s != '\0'; ++s) steps.emplace_back(static_cast<std::uint8_t>(*s));
  return *this;
}

KeyScript& KeyScript::extended(int scan_code) {
  steps.emplace_back(std::uint8_t{0});
  steps.emplace_back(static_cast<std::uint8_t>(scan_code));
  return *this;
}

KeyScript& KeyScript::pause() {
  steps.emplace_back(KeyScript::Pause{});
  return *this;
}

KeyScript& KeyScript::click(int x, int y, int clicks) {
  steps.emplace_back(PointerEvent::click(x, y, clicks));
  return *this;
}

KeyScript& KeyScript::wheel(int notches) {
  steps.emplace_back(PointerEvent::turn(notches));
  return *this;
}

KeyScript& KeyScript::drop(const std::string& path) {
  steps.emplace_back(PointerEvent::drop(path));
  return *this;
}

Keyboard::Keyboard(KeyScript script) : scripted_(true), script_(std::move(script.steps)) {}

Keyboard::Keyboard(Host& host) : host_(&host) {}

std::deque<std::uint8_t>& Keyboard::waiting() { return host_ != nullptr ? host_->keys() : waiting_; }

std::deque<PointerEvent>& Keyboard::pointers() {
  return host_ != nullptr ? host_->pointers() : pointers_;
}

int Keyboard::poll() {
  pump(false);
  return finished_ || !waiting().empty() ? 1 : 0;
}

int Keyboard::getch() {
  for (;;) {
    pump(true);
    if (finished_) return key::Escape;
    std::deque<std::uint8_t>& keys = waiting();
    if (!keys.empty()) {
      const int b = keys.front();
      keys.pop_front();
      return b;
    }
    if (host_ == nullptr && !scripted_) return key::Escape;  // no key can ever come
    idle();
  }
}

void Keyboard::idle() {
  ++idles_;
  if (host_ != nullptr) {
    host_->idle();
  } else if (scripted_) {
    release_pause();
  } else {
    // No key can come; waiting a frame keeps a loop that waits for one
    // from taking a whole core.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  pump(true);
}

void Keyboard::rest_until(std::chrono::steady_clock::time_point deadline) {
  ++idles_;
  if (host_ != nullptr) {
    host_->rest_until(deadline);
  } else if (scripted_) {
    release_pause();
  } else {
    std::this_thread::sleep_until(deadline);
  }
  pump(true);
}

std::optional<PointerEvent> Keyboard::pointer() {
  pump(true);
  std::deque<PointerEvent>& queue = pointers();
  if (queue.empty()) return std::nullopt;
  PointerEvent e = std::move(queue.front());
  queue.pop_front();
  return e;
}

void Keyboard::forget_gestures() {
  pump(true);
  std::erase_if(pointers(), [](const PointerEvent& e) { return e.kind != PointerEvent::Kind::Drop; });
}

// Brings in what the source has: for a script, the keys up to the next
// pause; for a window, the keys typed since the last look. Once the
// window is closed, Ctrl+C pressed or the script used up, the keyboard is
// finished and gives Escape to every read.
void Keyboard::pump(bool eager) {
  if (finished_) return;
  if (interrupted()) {
    finished_ = true;
    return;
  }
  if (host_ != nullptr) {
    if (host_->pump(eager) && host_->quit_requested()) finished_ = true;
  } else if (scripted_) {
    while (next_ < script_.size()) {
      const KeyScript::Step& step = script_[next_];
      if (std::holds_alternative<KeyScript::Pause>(step)) break;  // holds the rest back
      if (const auto* byte = std::get_if<std::uint8_t>(&step)) {
        waiting_.push_back(*byte);
      } else {
        pointers_.push_back(std::get<PointerEvent>(step));
      }
      ++next_;
    }
    if (waiting_.empty() && next_ == script_.size()) finished_ = true;
  }
}

// The program waits for a key: the keys after the next pause may come.
void Keyboard::release_pause() {
  if (next_ < script_.size() && std::holds_alternative<KeyScript::Pause>(script_[next_])) ++next_;
}

}  // namespace quarmel::platform
