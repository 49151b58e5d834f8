// The host clock: a wait without a keyboard sleeps to its deadline; with
// one it lets the keyboard idle (a window's next frame or a key), once.

#include <gtest/gtest.h>

#include "platform/clock.h"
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
