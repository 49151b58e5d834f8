#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/display.h"
#include "platform/host.h"

namespace quarmel::platform {
namespace {

// Reads bytes with getch until Escape (or `limit` reads), as a loop of the
// program would.
std::vector<int> read_all(Keyboard& kb, int limit = 100) {
  std::vector<int> out;
  for (int i = 0; i < limit; ++i) {
    const int b = kb.getch();
    out.push_back(b);
    if (b == key::Escape) break;
  }
  return out;
}

TEST(Keyboard, WithoutSourceNothingArrivesAndNothingHangs) {
  Keyboard kb;
  EXPECT_EQ(kb.kbhit(), 0);
  EXPECT_EQ(kb.kbhit(), 0);
  EXPECT_EQ(kb.getch(), key::Escape);
  EXPECT_EQ(kb.kbhit(), 0);
}

TEST(KeyScript, BuildsSteps) {
  KeyScript s;
  s.text("ab").extended(key::F2).pause().keys({13, 27});
  ASSERT_EQ(s.steps.size(), 7u);
  EXPECT_EQ(std::get<std::uint8_t>(s.steps[0]), 'a');
  EXPECT_EQ(std::get<std::uint8_t>(s.steps[2]), 0);
  EXPECT_EQ(std::get<std::uint8_t>(s.steps[3]), key::F2);
  EXPECT_TRUE(std::holds_alternative<KeyScript::Pause>(s.steps[4]));
  EXPECT_EQ(std::get<std::uint8_t>(s.steps[6]), 27);
}

TEST(Keyboard, ScriptGivesKeysInOrderThenEscapeForever) {
  Keyboard kb(KeyScript{}.text("x").extended(key::Down).keys({13}));
  EXPECT_FALSE(kb.finished());
  EXPECT_EQ(read_all(kb), (std::vector<int>{'x', 0, key::Down, 13, key::Escape}));
  EXPECT_TRUE(kb.finished());
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(kb.kbhit(), 0);
    EXPECT_EQ(kb.getch(), key::Escape);
  }
}

TEST(Keyboard, KbhitDoesNotTakeTheKey) {
  Keyboard kb(KeyScript{}.text("q"));
  EXPECT_NE(kb.kbhit(), 0);
  EXPECT_NE(kb.kbhit(), 0);
  EXPECT_FALSE(kb.finished());
  EXPECT_EQ(kb.getch(), 'q');
  EXPECT_EQ(kb.polls(), 2u);
}

TEST(Keyboard, PauseHoldsKeysBackUntilGetchWaits) {
  Keyboard kb(KeyScript{}.text("a").pause().text("b"));
  EXPECT_NE(kb.kbhit(), 0);
  EXPECT_EQ(kb.getch(), 'a');
  // A playing page polls many times: the key after the pause stays back.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(kb.kbhit(), 0);
  EXPECT_FALSE(kb.finished());
  // getch finds nothing waiting: the program waits, so the pause ends.
  EXPECT_EQ(kb.getch(), 'b');
}

TEST(Keyboard, PauseEndsWhenTheProgramIdles) {
  Keyboard kb(KeyScript{}.pause().text("b").pause().pause().text("c"));
  EXPECT_EQ(kb.kbhit(), 0);
  kb.idle();
  EXPECT_NE(kb.kbhit(), 0);
  EXPECT_EQ(kb.getch(), 'b');
  kb.idle();  // one idle ends one pause
  EXPECT_EQ(kb.kbhit(), 0);
  kb.idle();
  EXPECT_EQ(kb.getch(), 'c');
  EXPECT_EQ(kb.idles(), 3u);
  EXPECT_NE(kb.kbhit(), 0);
  EXPECT_TRUE(kb.finished());
}

// Pointer events wait in their own queue, in script order, held back by a
// pause as keys are; kbhit never sees them, and forgetting gestures keeps
// the drops.
TEST(Keyboard, PointerEventsQueueBesideTheKeys) {
  Keyboard kb(KeyScript{}.click(10, 20, 2).keys({'a'}).pause().wheel(-1).drop("/p.vdt").click(1, 1));
  const auto first = kb.pointer();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->kind, PointerEvent::Kind::Click);
  EXPECT_EQ(first->x, 10);
  EXPECT_EQ(first->y, 20);
  EXPECT_EQ(first->clicks, 2);
  EXPECT_FALSE(kb.pointer().has_value());  // the rest follows the pause
  EXPECT_EQ(kb.getch(), 'a');
  EXPECT_EQ(kb.kbhit(), 0);
  kb.idle();
  kb.forget_gestures();
  const auto drop = kb.pointer();
  ASSERT_TRUE(drop.has_value());
  EXPECT_EQ(drop->kind, PointerEvent::Kind::Drop);
  EXPECT_EQ(drop->path, "/p.vdt");
  EXPECT_FALSE(kb.pointer().has_value());
  EXPECT_EQ(kb.getch(), key::Escape);
}

TEST(Keyboard, EmptyScriptIsFinishedAtOnce) {
  Keyboard kb{KeyScript{}};
  EXPECT_NE(kb.kbhit(), 0);
  EXPECT_TRUE(kb.finished());
  EXPECT_EQ(kb.getch(), key::Escape);
}

TEST(Keyboard, ScriptEndingInPauseGivesEscapeOnceTheProgramWaits) {
  Keyboard kb(KeyScript{}.text("a").pause());
  EXPECT_EQ(kb.getch(), 'a');
  EXPECT_EQ(kb.kbhit(), 0);
  EXPECT_EQ(kb.getch(), key::Escape);
  EXPECT_TRUE(kb.finished());
}

TEST(Keyboard, InterruptTurnsEveryReadIntoEscape) {
  install_interrupt_handler();
  Keyboard kb(KeyScript{}.text("abc"));
  EXPECT_EQ(kb.getch(), 'a');
  std::raise(SIGINT);
  EXPECT_TRUE(interrupted());
  EXPECT_NE(kb.kbhit(), 0);
  EXPECT_EQ(kb.getch(), key::Escape);
  EXPECT_EQ(kb.getch(), key::Escape);
  EXPECT_TRUE(kb.finished());
  Keyboard silent;
  EXPECT_NE(silent.kbhit(), 0);
  clear_interrupt();
  EXPECT_FALSE(interrupted());
}

// A display that types the keys it is given, one batch per look, and can be
// closed; it counts how often it was polled and waited on.
class FakeDisplay : public Display {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  bool poll(std::deque<std::uint8_t>& keys) override {
    ++polls;
    if (!batches.empty()) {
      for (std::uint8_t b : batches.front()) keys.push_back(b);
      batches.pop_front();
    }
    return true;
  }
  void wait(std::chrono::milliseconds, std::deque<std::uint8_t>& keys) override {
    ++idles;
    if (idles == close_after_idles) quit = true;
    poll(keys);
  }
  bool quit_requested() const override { return quit; }

  std::deque<std::vector<std::uint8_t>> batches;
  int polls = 0, idles = 0, close_after_idles = -1;
  bool quit = false;
};

TEST(Keyboard, DisplayKeysArriveThroughPollsAndGetchWaitsOnIdle) {
  FakeDisplay display;
  Host host(display);
  display.batches = {{}, {0, key::F1}, {}, {}, {'z'}};
  Keyboard kb(host);
  int calls = 1;
  while (kb.kbhit() == 0 && calls < 1000) ++calls;
  // kbhit passes one poll in a few on to the display; the key came on the
  // second look.
  EXPECT_EQ(display.polls, 2);
  EXPECT_LE(calls, 2 * 16);
  const int polls_before = display.polls;
  for (int i = 0; i < 20; ++i) EXPECT_NE(kb.kbhit(), 0);
  EXPECT_EQ(display.polls, polls_before);  // a key waits: no need to look again
  EXPECT_EQ(kb.getch(), 0);
  EXPECT_EQ(kb.getch(), key::F1);
  EXPECT_EQ(display.idles, 0);
  EXPECT_EQ(kb.getch(), 'z');  // waits over the empty looks
  EXPECT_GE(display.idles, 1);
  EXPECT_EQ(kb.idles(), static_cast<std::uint64_t>(display.idles));
  EXPECT_FALSE(kb.finished());
}

TEST(Keyboard, ClosingTheWindowGivesEscapeEvenOverWaitingKeys) {
  FakeDisplay display;
  Host host(display);
  display.close_after_idles = 5;
  Keyboard kb(host);
  EXPECT_EQ(kb.getch(), key::Escape);  // returns after the window closes
  EXPECT_EQ(display.idles, 5);
  EXPECT_TRUE(kb.finished());
  display.batches = {{'a'}};
  EXPECT_NE(kb.kbhit(), 0);
  EXPECT_EQ(kb.getch(), key::Escape);
}

}  // namespace
}  // namespace quarmel::platform
