// The whole program in-process on a headless viewer: exit statuses, the
// usage text, a file named on the command line, the chooser loop, and the
// ways out from deep inside (a display that cannot be opened, memory that
// runs out), which must still leave the graphics mode.

#include <gtest/gtest.h>

#include <new>
#include <sstream>

#include "platform/dos_runtime.h"
#include "platform/host_runtime.h"
#include "shell/shell.h"

namespace quarmel::shell {
namespace {

using platform::DosRuntime;
using platform::DosTree;
using platform::Keyboard;
using platform::KeyScript;

// A display that counts what is asked of it, and can refuse to open.
class FakeDisplay : public platform::Display {
 public:
  explicit FakeDisplay(bool can_open = true) : can_open_(can_open) {}
  bool open(std::string& error) override {
    ++opens;
    if (!can_open_) error = "no display here";
    return can_open_;
  }
  void close() override { ++closes; }
  bool poll(std::deque<std::uint8_t>&) override { return true; }
  void wait(std::chrono::milliseconds, std::deque<std::uint8_t>&) override {}
  bool quit_requested() const override { return false; }
  int opens = 0, closes = 0;

 private:
  bool can_open_;
};

// Drive D: with \DATA\VDT current, drive A: at its root.
DosTree tree() { return DosTree{.current_drive = 'D', .drives = {{'D', "\\DATA\\VDT"}, {'A', ""}}}; }

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome run(System& sys, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome r;
  r.status = quarmel_main(sys, args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

bool all(const platform::Framebuffer& fb, int l, int t, int r, int b, int c) {
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x)
      if (fb.at(x, y) != c) return false;
  return true;
}

const char kUsage[] =
    "\n"
    "Quarmel 2.00\n"
    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\n"
    "Quarmel [lecteur][chemin][fichier]\n"
    "\n"
    "ex: quarmel a:\\pages\\*.vdt\n"
    "    quarmel *.vtx\n";

TEST(Program, TwoArgumentsPrintTheUsageAndEndWithStatusOneBeforeAnyWindow) {
  Keyboard kb(KeyScript{}.keys({27}));
  DosRuntime rt(kb, tree());
  FakeDisplay display;
  platform::Host host(display);
  System sys(rt, &host);
  const Outcome r = run(sys, {"a", "b"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kUsage);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(display.opens, 0);
  EXPECT_TRUE(rt.open_calls().empty());
  EXPECT_EQ(kb.polls(), 0u);
}

TEST(Program, TheUsageShowsTheHalfBlocksAsUtf8OnAUtf8Console) {
  Keyboard kb(KeyScript{}.keys({27}));
  platform::HostRuntime rt(kb, platform::HostOptions{.working_dir = "/", .console_utf8 = true});
  System sys(rt);
  const Outcome r = run(sys, {"a", "b", "c"});
  EXPECT_EQ(r.status, 1);
  std::string bar;
  for (int i = 0; i < 12; ++i) bar += "\u2580";
  EXPECT_NE(r.out.find("\nQuarmel 2.00\n" + bar + "\nQuarmel [lecteur]"), std::string::npos)
      << r.out;
}

TEST(Program, AFileNamedOnTheCommandLineIsPlayedAndTheNextKeyEndsIt) {
  // The key after the pause comes once the program waits for it; the one
  // after the second pause must still be there at the end.
  Keyboard kb(KeyScript{}.pause().keys({'x'}).pause().keys({'y'}));
  DosRuntime rt(kb, tree());
  rt.add_file("D:\\DATA\\VDT\\P.VDT", std::string("\x09\x09", 2));
  FakeDisplay display;
  platform::Host host(display);
  System sys(rt, &host);
  const Outcome r = run(sys, {"P.VDT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(sys.page.curX, 3) << "the file was played";
  ASSERT_EQ(rt.open_calls().size(), 1u);
  EXPECT_EQ(rt.open_calls()[0].name, "D:\\DATA\\VDT\\P.VDT");
  const auto& fb = sys.graphics.framebuffer();
  EXPECT_TRUE(all(fb, 27, 31, 613, 44, 0)) << "the chooser never wrote its mask";
  EXPECT_TRUE(all(fb, 27, 110, 129, 370, 0)) << "the chooser never listed files";
  EXPECT_FALSE(all(fb, 32, 75, 100, 82, 0)) << "the path is shown";
  EXPECT_FALSE(sys.graphics.in_graphics_mode());
  EXPECT_EQ(display.opens, 1);
  EXPECT_EQ(display.closes, 1);
  EXPECT_EQ(kb.getch(), 'y') << "exactly one key was read";
}

TEST(Program, AKeyPressedDuringThePlaybackEndsTheProgramAtOnce) {
  Keyboard kb(KeyScript{}.keys({'x'}).pause().keys({'y'}));
  DosRuntime rt(kb, tree());
  rt.add_file("D:\\DATA\\VDT\\P.VDT", std::string("\x09\x09", 2));
  System sys(rt);
  const Outcome r = run(sys, {"P.VDT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(sys.page.curX, 1) << "stopped before the first byte";
  EXPECT_EQ(kb.getch(), 'y');
}

TEST(Program, ThePaletteRecordHandedBackIsTheOneFromBeforeTheMode) {
  Keyboard kb(KeyScript{}.keys({27}));
  DosRuntime rt(kb, tree());
  System sys(rt);
  ASSERT_EQ(run(sys, {"*.VDT"}).status, 0);
  EXPECT_EQ(sys.shell.palorigine, platform::palettetype{}) << "an entry count of 0";
  // With no entry to load, the colours of the viewer stay.
  const auto& st = sys.graphics.palette_state();
  EXPECT_EQ(st.registers[static_cast<std::size_t>(st.palette.colors[6])],
            (platform::Rgb6{20, 15, 30}));
}

// Without a file that opens, the chooser runs until Escape; no argument is
// the same as an empty one.
struct MaskRun {
  std::vector<std::string> args;
  const char* mask;
};

class ChooserRuns : public ::testing::TestWithParam<MaskRun> {};

TEST_P(ChooserRuns, EscapeInTheChooserEndsWithStatusZero) {
  Keyboard kb(KeyScript{}.keys({27}).pause().keys({'y'}));
  DosRuntime rt(kb, tree());
  System sys(rt);
  const Outcome r = run(sys, GetParam().args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(sys.shell.repnomext, GetParam().mask);
  ASSERT_FALSE(rt.open_calls().empty());
  EXPECT_EQ(rt.open_calls()[0].name, GetParam().mask) << "the mask was tried as a file first";
  EXPECT_FALSE(rt.open_calls()[0].opened);
  EXPECT_FALSE(all(sys.graphics.framebuffer(), 27, 31, 613, 44, 0)) << "the chooser ran";
  EXPECT_FALSE(sys.graphics.in_graphics_mode());
  EXPECT_EQ(kb.getch(), 'y') << "only the Escape was read";
}

INSTANTIATE_TEST_SUITE_P(Masks, ChooserRuns,
                         ::testing::Values(MaskRun{{}, "D:\\DATA\\VDT\\*.*"},
                                           MaskRun{{""}, "D:\\DATA\\VDT\\*.*"},
                                           MaskRun{{"*.vtx"}, "D:\\DATA\\VDT\\*.vtx"},
                                           MaskRun{{"NONE.VDT"}, "D:\\DATA\\VDT\\NONE.VDT"}));

TEST(Program, AFileChosenIsPlayedAndTheChooserComesBack) {
  Keyboard kb(KeyScript{}.keys({13}).pause().keys({27}));
  DosRuntime rt(kb, DosTree{.current_drive = 'D', .drives = {{'D', ""}}});
  rt.add_file("D:\\P.VDT", std::string("\x09\x09", 2));
  System sys(rt);
  const Outcome r = run(sys, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(sys.page.curX, 3);
  bool played = false;
  for (const auto& call : rt.open_calls()) played = played || (call.name == "D:\\P.VDT" && call.opened);
  EXPECT_TRUE(played);
  EXPECT_FALSE(all(sys.graphics.framebuffer(), 32, 75, 100, 82, 0)) << "its path is shown";
}

// A path longer than the path box holds (72 characters from x = 32) shows
// its end behind the cut marker and stays inside the box.
TEST(Program, APathTooLongForItsBoxShowsItsEndAndStaysInside) {
  const std::string dir = "\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF\\GGGGGGGG";
  Keyboard kb(KeyScript{}.pause().keys({27}));
  DosRuntime rt(kb, DosTree{.current_drive = 'D', .drives = {{'D', dir}}});
  rt.add_file("D:" + dir + "\\PAGE.VDT", std::string());
  System sys(rt);
  ASSERT_EQ(run(sys, {"PAGE.VDT"}).status, 0);
  const std::string full = "D:" + dir + "\\PAGE.VDT";
  ASSERT_GT(full.size(), 72u);
  ASSERT_EQ(rt.open_calls().at(0).name, full) << "the file is opened by its whole path";
  const auto& fb = sys.graphics.framebuffer();
  EXPECT_TRUE(all(fb, 608, 71, 613, 84, 0)) << "nothing written past 72 characters";
  // The marker, then the last 71 characters of the path, as the font draws them.
  platform::Graphics expected;
  expected.setcolor(11);
  expected.outtextxy(32, 75, "\xAE" + full.substr(full.size() - 71));
  for (int y = 75; y < 83; ++y)
    for (int x = 32; x < 608; ++x)
      ASSERT_EQ(fb.at(x, y) == 11, expected.framebuffer().at(x, y) == 11) << x << "," << y;
}

TEST(Program, ADisplayThatCannotBeOpenedEndsWithStatusOneAndSaysWhy) {
  Keyboard kb(KeyScript{}.keys({27}));
  DosRuntime rt(kb, tree());
  rt.add_file("D:\\DATA\\VDT\\P.VDT", std::string("\x09", 1));
  FakeDisplay display(false);
  platform::Host host(display);
  System sys(rt, &host);
  const Outcome r = run(sys, {"P.VDT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quarmel: no display here\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(display.opens, 1);
  EXPECT_FALSE(sys.graphics.in_graphics_mode());
  EXPECT_TRUE(rt.open_calls().empty()) << "nothing is played without a screen";
}

// A runtime on which memory runs out when a file is opened.
class StarvedRuntime : public DosRuntime {
 public:
  using DosRuntime::DosRuntime;
  std::unique_ptr<platform::Stream> fopen(const std::string&, const char*) override {
    throw std::bad_alloc();
  }
};

TEST(Program, MemoryRunningOutSaysSoAndLeavesTheGraphicsMode) {
  Keyboard kb(KeyScript{}.keys({27}));
  StarvedRuntime rt(kb, tree());
  FakeDisplay display;
  platform::Host host(display);
  System sys(rt, &host);
  const Outcome r = run(sys, {"P.VDT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Manque de mem !\n");
  EXPECT_FALSE(sys.graphics.in_graphics_mode());
  EXPECT_EQ(display.closes, 1);
}

}  // namespace
}  // namespace quarmel::shell
