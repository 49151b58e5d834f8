// The speed key of the chooser (F5): each press takes the line speed one
// step round max, 1200, 4800, 9600, and the pages chosen after it play at
// that speed.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/dos_runtime.h"
#include "platform/keyboard.h"
#include "shell/shell.h"
#include "videotex/fake_clock.h"
#include "videotex/pacing.h"

namespace quarmel::shell {
namespace {

using platform::DosRuntime;
using platform::DosTree;
using platform::Keyboard;
using platform::KeyScript;

TEST(SpeedKey, EachPressTakesTheNextSpeedAndTheChosenPagePlaysAtIt) {
  const std::string page = "\x0c" "ABCDEFGHIJ";
  const int expected[] = {0, 1200, 4800, 9600, 0};
  for (int presses = 0; presses <= 4; ++presses) {
    KeyScript script;
    for (int i = 0; i < presses; ++i) script.extended(platform::key::F5);
    script.keys({platform::key::Enter}).pause().keys({platform::key::Escape});
    Keyboard kb(std::move(script));
    DosRuntime rt(kb, DosTree{.current_drive = 'D', .drives = {{'D', ""}}});
    rt.add_file("D:\\P.VDT", page);
    System sys(rt);
    testing::FakeClock clock;
    sys.decoder.set_line(0, &clock);
    const std::int64_t start = clock.now();
    std::ostringstream out, err;

    EXPECT_EQ(quarmel_main(sys, {}, out, err), 0);
    const int bits = expected[presses];
    EXPECT_EQ(sys.decoder.speed(), bits) << presses << " presses";
    EXPECT_EQ(clock.now() - start, bits == 0 ? 0 : videotex::byte_due(bits, page.size()))
        << presses << " presses: the page took the time of its line";
    EXPECT_EQ(sys.page.ecran.get(10, 1), 'J') << "and played to its end";
  }
}

}  // namespace
}  // namespace quarmel::shell
