// The host paces the window's frames: a display with a refresh period is
// shown a frame when one is due, and a wait lasts until the next one. A
// program that draws nothing until a deadline lets the window rest until
// then, woken by events only.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"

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

// A display refreshed every `period`, whose waits sleep for real until
// their timeout, unless the next event of its list comes at that wait: a
// wake-up with nothing, a key, a gesture, an event with nothing for the
// program (the mouse moved), the window to draw anew, a request to quit,
// or a stop signal. Its frames find the screen changed unless told not
// to. Past 50 waits it ends the program (quit), so that a host that never
// stops waiting cannot hang a test.
class RestDisplay : public Display {
 public:
  enum class Event { sleep, early, key, click, motion, redraw, quit, signal };

  explicit RestDisplay(std::chrono::microseconds period) : period_(period) {}
  bool open(std::string&) override { return true; }
  void close() override {}
  bool poll(std::deque<std::uint8_t>&) override { return true; }
  void wait(std::chrono::milliseconds timeout, std::deque<std::uint8_t>& keys) override {
    waits.push_back(timeout);
    if (waits.size() > 50) {
      quit = true;
      hung = true;
      return;
    }
    const Event e = next_ < events.size() ? events[next_++] : Event::sleep;
    switch (e) {
      case Event::early:
        break;
      case Event::sleep:
        std::this_thread::sleep_for(timeout);
        break;
      case Event::key:
        keys.push_back('k');
        break;
      case Event::click:
        pointer = PointerEvent::click(1, 1, 1);
        break;
      case Event::motion:
        stirred_ = true;
        break;
      case Event::redraw:
        stirred_ = redraw_ = true;
        break;
      case Event::quit:
        quit = true;
        break;
      case Event::signal:
        g_interrupt_signal = SIGTERM;
        break;
    }
  }
  bool present(const Framebuffer&, const PaletteState&) override {
    ++frames;
    stirred_ = redraw_ = false;
    return changed;
  }
  std::chrono::microseconds refresh_period() const override { return period_; }
  bool stirred() const override { return stirred_; }
  bool needs_redraw() const override { return redraw_; }
  bool quit_requested() const override { return quit; }
  bool next_pointer(PointerEvent& e) override {
    if (!pointer) return false;
    e = *pointer;
    pointer.reset();
    return true;
  }

  std::vector<Event> events;  // what each wait brings, in turn
  std::vector<std::chrono::milliseconds> waits;
  std::optional<PointerEvent> pointer;
  int frames = 0;
  bool changed = true;
  bool quit = false, hung = false;

 private:
  std::chrono::microseconds period_;
  std::size_t next_ = 0;
  bool stirred_ = false, redraw_ = false;
};

using Steady = std::chrono::steady_clock;

struct Opened {
  explicit Opened(std::chrono::microseconds period) : display(period), host(display) {
    std::string error;
    EXPECT_TRUE(host.open(fb, palette, error));
  }
  RestDisplay display;
  Host host;
  Framebuffer fb;
  PaletteState palette;
};

TEST(HostRest, TheFrameDrawnIsShownThenTheWindowSleepsUntilTheDeadlineWithoutFrames) {
  // Refreshed every 5 ms: a window woken at each refresh would wait about
  // ten times before the deadline.
  Opened o(5ms);
  const Steady::time_point start = Steady::now();
  o.host.rest_until(start + 60ms);
  EXPECT_GE(Steady::now(), start + 60ms);
  EXPECT_EQ(o.display.frames, 1);  // the first frame is due at once
  ASSERT_EQ(o.display.waits.size(), 1u);
  EXPECT_GT(o.display.waits[0], 20ms);
  EXPECT_LE(o.display.waits[0], 60ms);
}

TEST(HostRest, AFrameNotYetDueIsWaitedForFirstAndShownWhenDue) {
  Opened o(20ms);
  o.host.pump(true);  // a frame now: the next is due in 20 ms
  ASSERT_EQ(o.display.frames, 1);
  const Steady::time_point start = Steady::now();
  o.host.rest_until(start + 100ms);
  EXPECT_EQ(o.display.frames, 2);
  ASSERT_EQ(o.display.waits.size(), 2u);
  EXPECT_LE(o.display.waits[0], 20ms);  // until the frame was due
  EXPECT_GT(o.display.waits[1], 40ms);  // then until the deadline
  // A deadline before the frame falls due ends the wait there: the program
  // draws again first, and the frame shows that.
  o.host.pump(true);
  ASSERT_EQ(o.display.frames, 3);
  o.host.rest_until(Steady::now() + 5ms);
  EXPECT_EQ(o.display.frames, 3);
}

TEST(HostRest, AnEventEndsTheRestAtOnceWithoutAFrame) {
  using Event = RestDisplay::Event;
  struct Case {
    const char* what;
    Event event;
    bool key, gesture;
  };
  for (const Case& c : {Case{"key", Event::key, true, false},
                        Case{"click", Event::click, false, true},
                        Case{"quit", Event::quit, false, false},
                        Case{"stop signal", Event::signal, false, false}}) {
    SCOPED_TRACE(c.what);
    Opened o(10ms);
    o.display.events = {Event::early, c.event};
    const Steady::time_point start = Steady::now();
    o.host.rest_until(start + 1h);
    EXPECT_FALSE(o.display.hung);
    EXPECT_EQ(o.display.waits.size(), 2u);  // a wake without an event goes back to sleep
    EXPECT_EQ(o.display.frames, 1);
    EXPECT_EQ(o.host.keys().size(), c.key ? 1u : 0u);
    EXPECT_EQ(o.host.pointers().size(), c.gesture ? 1u : 0u);
    clear_interrupt();
  }
}

TEST(HostRest, ALongRestIsWaitedInPiecesSoThatAStopSignalIsSeenSoon) {
  Opened o(10ms);
  const Steady::time_point start = Steady::now();
  o.host.rest_until(start + 250ms);
  EXPECT_GE(Steady::now(), start + 250ms);
  EXPECT_EQ(o.display.frames, 1);
  ASSERT_GE(o.display.waits.size(), 3u);
  for (auto w : o.display.waits) EXPECT_LE(w, 100ms);
}

TEST(HostRest, EventsThatBringTheProgramNothingKeepTheWindowResting) {
  using Event = RestDisplay::Event;
  // The mouse moving, a modifier pressed: no frame, no return.
  Opened o(10ms);
  o.display.events = {Event::motion, Event::early, Event::motion};
  Steady::time_point start = Steady::now();
  o.host.rest_until(start + 40ms);
  EXPECT_GE(Steady::now(), start + 40ms);
  EXPECT_EQ(o.display.frames, 1);
  EXPECT_EQ(o.display.waits.size(), 4u);
  // A window to be drawn anew is given its frame when one is due, and the
  // rest goes on to the deadline.
  Opened r(10ms);
  r.display.events = {Event::redraw};
  start = Steady::now();
  r.host.rest_until(start + 40ms);
  EXPECT_GE(Steady::now(), start + 40ms);
  EXPECT_EQ(r.display.frames, 2);
  EXPECT_EQ(r.display.waits.size(), 3u);  // the event, the frame due, the deadline
  // A gesture the program did not take is no new event either.
  Opened g(10ms);
  g.display.pointer = PointerEvent::click(2, 2, 1);
  g.host.rest_until(Steady::now() + 30ms);
  EXPECT_FALSE(g.display.hung);
  EXPECT_EQ(g.display.waits.size(), 1u);
  EXPECT_EQ(g.host.pointers().size(), 1u);
  // Keys waiting: the program reads them first.
  Opened k(10ms);
  k.host.keys().push_back('a');
  k.host.rest_until(Steady::now() + 1h);
  EXPECT_TRUE(k.display.waits.empty());
}

TEST(HostRest, AFrameThatFoundNothingChangedDoesNotHoldTheNextOneBack) {
  // Refreshed once a second: a frame held back would not come in the test.
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    Opened o(1s);
    o.display.changed = changed;
    // A key that changes nothing on the screen (Right at the end of the
    // text), then the next one.
    o.display.events = {RestDisplay::Event::key};
    o.host.rest_until(Steady::now() + 1h);
    ASSERT_EQ(o.display.frames, 1);
    o.host.keys().clear();
    // The program draws what the next key did and rests again.
    o.host.rest_until(Steady::now() + 20ms);
    EXPECT_EQ(o.display.frames, changed ? 1 : 2);
  }
}

}  // namespace
}  // namespace quarmel::platform
