// Frame pacing on a fake clock: a window whose frames are slow to show
// still leaves a playing page most of the time.

#include <gtest/gtest.h>

#include <chrono>

#include "platform/frame_pacer.h"

namespace quarmel::platform {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

// A page that plays in steps of 1 ms, and a window that shows a frame
// whenever one is due, each frame costing `show`: the share of one second
// the page got, and the frames shown.
struct Played {
  double page_share;
  int frames;
};

Played play_for_a_second(Clock::duration show) {
  Clock::time_point now{};
  const Clock::time_point end = now + 1s;
  FramePacer pacer(16667us);
  pacer.restart(now);
  Clock::duration page{};
  int frames = 0;
  while (now < end) {
    if (pacer.due(now)) {
      const Clock::time_point start = now;
      now += show;
      pacer.shown(start, now);
      ++frames;
    } else {
      now += 1ms;
      page += 1ms;
    }
  }
  return {std::chrono::duration<double>(page).count(), frames};
}

TEST(FramePacer, SlowFramesLeaveThePageMostOfTheTime) {
  struct Case {
    Clock::duration show;
    double min_share;
    int min_frames, max_frames;
  };
  const Case cases[] = {
      {1ms, 0.9, 55, 61},    // a quick window: a frame each period
      {16ms, 0.6, 18, 22},   // a frame as long as the period
      {50ms, 0.6, 5, 8},     // slower than the period: the page keeps 2/3
      {300ms, 0.6, 1, 2},
  };
  for (const Case& c : cases) {
    const Played r = play_for_a_second(c.show);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(c.show).count();
    EXPECT_GE(r.page_share, c.min_share) << ms << " ms a frame";
    EXPECT_GE(r.frames, c.min_frames) << ms << " ms a frame";
    EXPECT_LE(r.frames, c.max_frames) << ms << " ms a frame";
  }
}

TEST(FramePacer, NextFrameCountsFromTheEndOfTheLast) {
  FramePacer pacer(10ms);
  const Clock::time_point t{};
  pacer.restart(t);
  EXPECT_TRUE(pacer.due(t));
  pacer.shown(t, t + 2ms);
  EXPECT_EQ(pacer.next(), t + 12ms);
  EXPECT_FALSE(pacer.due(t + 11ms));
  EXPECT_TRUE(pacer.due(t + 12ms));
  pacer.shown(t + 12ms, t + 42ms);  // 30 ms: the next waits twice that
  EXPECT_EQ(pacer.next(), t + 102ms);
}

}  // namespace
}  // namespace quarmel::platform
