// The host clock: a wait without a keyboard sleeps to its deadline; with
// one it lets the keyboard idle (a window's next frame or a key), once. A
// rest hands its deadline on to the window.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace quarmel::platform {
namespace {

TEST(HostClock, AWaitWithoutAKeyboardSleepsToItsDeadline) {
  HostClock clock;
  const std::int64_t start = clock.now();
  clock.wait_until(start + 3000);
  EXPECT_GE(clock.now(), start + 3000);
  const std::int64_t before = clock.now();
  clock.wait_until(before - 1'000'000);  // already past: no sleep at all
  EXPECT_GE(clock.now(), before);
  const std::int64_t rest = clock.now();
  clock.rest_until(rest + 3000);
  EXPECT_GE(clock.now(), rest + 3000);
}

// A window refreshed every 5 ms whose waits sleep their whole timeout.
class SleepyDisplay : public Display {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  bool poll(std::deque<std::uint8_t>&) override { return true; }
  void wait(std::chrono::milliseconds timeout, std::deque<std::uint8_t>&) override {
    waits.push_back(timeout);
    std::this_thread::sleep_for(timeout);
  }
  std::chrono::microseconds refresh_period() const override { return std::chrono::milliseconds(5); }
  bool quit_requested() const override { return false; }
  std::vector<std::chrono::milliseconds> waits;
};

TEST(HostClock, ARestWithAWindowLastsToItsDeadlineInTheClocksOwnTime) {
  SleepyDisplay display;
  Host host(display);
  Framebuffer fb;
  PaletteState palette;
  std::string error;
  ASSERT_TRUE(host.open(fb, palette, error));
  Keyboard kb(host);
  HostClock clock(&kb);
  const std::int64_t start = clock.now();
  clock.rest_until(start + 40'000);
  EXPECT_GE(clock.now(), start + 40'000);
  EXPECT_LT(clock.now(), start + 1'000'000);
  // Not woken at each refresh of the window.
  ASSERT_FALSE(display.waits.empty());
  EXPECT_LE(display.waits.size(), 2u);
  EXPECT_EQ(kb.idles(), 1u);
}

TEST(HostClock, AWaitWithAKeyboardIdlesItOnceSoThatAKeyCanCome) {
  Keyboard kb(KeyScript{}.pause().keys({'x'}));
  HostClock clock(&kb);
  EXPECT_EQ(kb.kbhit(), 0);
  clock.wait_until(clock.now() + 60'000'000);  // a minute away: the wait ends at the idle
  EXPECT_EQ(kb.idles(), 1u);
  EXPECT_EQ(kb.kbhit(), 1);
  EXPECT_EQ(kb.getch(), 'x');
}

}  // namespace
}  // namespace quarmel::platform
