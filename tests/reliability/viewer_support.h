#pragma once
// The viewer in-process, headless, on the host's files: its whole program
// (quarmel_main) on a system without a window, its keys from a script or
// from a display that hands keys in at chosen moments, and a watchdog that
// ends the test process if the viewer does not end.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/host_runtime.h"
#include "platform/keyboard.h"
#include "shell/shell.h"
#include "shell/system.h"
#include "shell/viewer_fixture.h"

namespace quarmel::reliability {

using platform::KeyScript;
namespace key = platform::key;

// Ends the process with a message when it is not dismissed in time: a
// viewer that hangs fails its test at once instead of holding the run.
class Watchdog {
 public:
  explicit Watchdog(double seconds, std::string what) : what_(std::move(what)) {
    thread_ = std::thread([this, seconds] {
      std::unique_lock lock(mutex_);
      const auto limit = std::chrono::duration<double>(seconds);
      if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
        std::fprintf(stderr, "watchdog: %s did not end within %.0f s\n", what_.c_str(), seconds);
        std::abort();
      }
    });
  }
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

// A display with no window: each poll and each idle is handed to a
// callback, which may add keys or ask to quit.
class HandDisplay : public platform::Display {
 public:
  std::function<void(std::deque<std::uint8_t>& keys)> on_poll, on_idle;
  bool quit = false;
  long polls = 0, idles = 0;

  bool open(std::string&) override { return true; }
  void close() override {}
  bool poll(std::deque<std::uint8_t>& keys) override {
    ++polls;
    if (on_poll) on_poll(keys);
    return true;
  }
  void wait(std::chrono::milliseconds, std::deque<std::uint8_t>& keys) override {
    ++idles;
    if (on_idle) on_idle(keys);
  }
  bool quit_requested() const override { return quit; }
};

// Keys as bytes, for a HandDisplay to hand in.
inline void push_extended(std::deque<std::uint8_t>& keys, int code) {
  keys.push_back(0);
  keys.push_back(static_cast<std::uint8_t>(code));
}

// A headless viewer on the host's files, relative names taken from
// `working_dir`.
struct Viewer {
  // Keys from a script.
  Viewer(KeyScript script, const std::string& working_dir)
      : kb(std::make_unique<platform::Keyboard>(std::move(script))),
        rt(*kb, platform::HostOptions{.working_dir = working_dir, .console_utf8 = true}),
        sys(std::make_unique<System>(rt)) {}
  // Keys from a display the test drives.
  Viewer(HandDisplay& display, const std::string& working_dir)
      : host(std::make_unique<platform::Host>(display)),
        kb(std::make_unique<platform::Keyboard>(*host)),
        rt(*kb, platform::HostOptions{.working_dir = working_dir, .console_utf8 = true}),
        sys(std::make_unique<System>(rt, host.get())) {}

  // The whole program with these arguments, within `seconds`.
  int run(const std::vector<std::string>& args, double seconds = 60) {
    const Watchdog dog(seconds, "the viewer");
    status = shell::quarmel_main(*sys, args, out, err);
    return status;
  }

  // What the path box shows: the file last played, as the box writes it.
  ::testing::AssertionResult path_box_shows(const std::string& nom) const {
    const std::string shown = shell::fit_end(rt.screen_text(nom), 72);
    return shell::testing::region_shows(sys->graphics, 27, 71, 613, 84, 32, 75, shown, 11);
  }
  ::testing::AssertionResult path_box_empty() const {
    return shell::testing::region_shows(sys->graphics, 27, 71, 613, 84, 32, 75, "", 11);
  }
  ::testing::AssertionResult mask_box_shows(const std::string& mask) const {
    return shell::testing::mask_box_shows(sys->graphics,
                                          shell::fit_end(rt.screen_text(mask), 72));
  }
  // The pixels of the page area and its status row.
  std::vector<std::uint8_t> page_pixels() const {
    std::vector<std::uint8_t> px;
    for (int y = 116; y < 366; ++y) {
      for (int x = 290; x < 610; ++x) {
        px.push_back(static_cast<std::uint8_t>(sys->graphics.getpixel(x, y)));
      }
    }
    return px;
  }

  std::unique_ptr<platform::Host> host;  // a window's, null for a script
  std::unique_ptr<platform::Keyboard> kb;
  platform::HostRuntime rt;
  std::unique_ptr<System> sys;
  std::ostringstream out, err;
  int status = -1;
};

// A script that lets a page play to its end, then ends the viewer.
inline KeyScript play_then_escape() { return KeyScript{}.pause().keys({key::Escape}); }

}  // namespace quarmel::reliability
