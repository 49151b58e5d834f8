// The host paces the window's frames: a display with a refresh period is
// shown a frame when one is due, and a wait lasts until the next one.

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/host.h"

namespace quarmel::platform {
namespace {

using namespace std::chrono_literals;

// A display refreshed once a second (so that no frame falls due during the
// test), whose waits return at once.
class SlowDisplay : public Display {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  bool poll(std::deque<std::uint8_t>&) override {
    ++polls;
    return true;
  }
  void wait(std::chrono::milliseconds timeout, std::deque<std::uint8_t>&) override {
    waits.push_back(timeout);
  }
  bool present(const Framebuffer&, const PaletteState&) override {
    ++frames;
    return true;
  }
  std::chrono::microseconds refresh_period() const override { return 1s; }
  bool quit_requested() const override { return false; }

  int polls = 0, frames = 0;
  std::vector<std::chrono::milliseconds> waits;
};

TEST(Host, APacedDisplayIsShownAFrameWhenOneIsDueAndWaitedOnUntilTheNext) {
  SlowDisplay display;
  Host host(display);
  Framebuffer fb;
  PaletteState palette;
  std::string error;
  ASSERT_TRUE(host.open(fb, palette, error));
  for (int i = 0; i < 20; ++i) host.pump(true);
  EXPECT_EQ(display.polls, 20);  // the events are taken on every look
  EXPECT_EQ(display.frames, 1);  // the first frame is due at once, the next in a second
  host.idle();
  ASSERT_EQ(display.waits.size(), 1u);
  EXPECT_GT(display.waits[0], 900ms);
  EXPECT_LE(display.waits[0], 1000ms);
  EXPECT_EQ(display.frames, 1);  // the wait ended early: the frame is still to come

  // Opening again makes a frame due at once.
  ASSERT_TRUE(host.open(fb, palette, error));
  host.idle();
  EXPECT_EQ(display.waits.back(), 0ms);
  EXPECT_EQ(display.frames, 2);
}

}  // namespace
}  // namespace quarmel::platform
