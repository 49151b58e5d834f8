// The real quarmel binary in a real window: started under a virtual X
// server in a folder with a page, driven with synthetic key presses, looked
// at through screenshots, and ended with Escape. Skipped when Xvfb or the X
// tools are missing; every wait is bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render_support.h"

namespace quarmel::testing {
namespace {

using namespace std::chrono_literals;

bool have(const char* tool) {
  const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

int sh(const std::string& cmd) { return std::system(cmd.c_str()); }

// Waits until `ready` holds, at most `limit`.
template <typename F>
bool wait_for(F ready, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return ready();
}

// A screenshot as 8-bit RGB, read from a binary PPM.
struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::array<int, 3> at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1};
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The next number of a PPM header, past blanks and # comments.
std::optional<int> header_number(std::istream& in) {
  for (int c = in.peek(); c != EOF; c = in.peek()) {
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (std::isspace(c) != 0) {
      in.get();
    } else {
      break;
    }
  }
  int n = 0;
  if (!(in >> n)) return std::nullopt;
  return n;
}

std::optional<Shot> read_ppm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[2] = {};
  if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6') return std::nullopt;
  const auto w = header_number(in), h = header_number(in), maxval = header_number(in);
  if (!w || !h || maxval != 255) return std::nullopt;
  in.get();  // the one blank before the pixels
  Shot s;
  s.width = *w;
  s.height = *h;
  s.rgb.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 3);
  if (!in.read(reinterpret_cast<char*>(s.rgb.data()), static_cast<long>(s.rgb.size()))) {
    return std::nullopt;
  }
  return s;
}

// 6-bit VGA intensities as the display shows them in 8 bits.
constexpr std::array<int, 3> vga(int r, int g, int b) {
  return {(r * 255 + 31) / 63, (g * 255 + 31) / 63, (b * 255 + 31) / 63};
}
constexpr auto kTitleBar = vga(40, 12, 40), kHighlight = vga(55, 55, 0), kName = vga(21, 21, 63),
               kRed = vga(63, 0, 0);

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(a[i] - b[i]) > 2) return false;
  }
  return true;
}

// Where the 640 x 480 screen of the program lies in a screenshot: found
// from the title bar, which covers x 1..639 and y 1..15.
struct Placement {
  int x0 = 0, y0 = 0, scale = 1;
  int sx(int x) const { return x0 + x * scale + scale / 2; }
  int sy(int y) const { return y0 + y * scale + scale / 2; }
};

std::optional<Placement> place(const Shot& s) {
  int minx = s.width, miny = s.height, maxx = -1;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (!near(s.at(x, y), kTitleBar)) continue;
      minx = std::min(minx, x);
      miny = std::min(miny, y);
      maxx = std::max(maxx, x);
    }
  }
  if (maxx < 0) return std::nullopt;
  Placement p;
  p.scale = std::max(1, (maxx - minx + 1) / 639);
  p.x0 = minx - p.scale;
  p.y0 = miny - p.scale;
  return p;
}

// How many pixels of the program's rectangle show `colour`.
int count(const Shot& s, const Placement& p, int left, int top, int right, int bottom,
          const std::array<int, 3>& colour) {
  int n = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) n += near(s.at(p.sx(x), p.sy(y)), colour) ? 1 : 0;
  }
  return n;
}

class XvfbSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd", "convert", "timeout"}) {
      if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    const std::string fd_file = dir / "display", pid_file = dir / "xvfb.pid";
    // -displayfd: the server picks a free display number and writes it.
    sh("Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>" + quoted(fd_file) +
       " >/dev/null 2>&1 & echo $! >" + quoted(pid_file));
    xvfb_pid = std::atoi(read_file(pid_file).c_str());
    ASSERT_TRUE(wait_for([&] { return read_file(fd_file).find('\n') != std::string::npos; }, 10s))
        << "Xvfb did not start";
    display = ":" + std::to_string(std::atoi(read_file(fd_file).c_str()));
  }
  void TearDown() override {
    if (quarmel_pid > 0) sh("kill " + std::to_string(quarmel_pid) + " 2>/dev/null");
    if (xvfb_pid > 0) sh("kill " + std::to_string(xvfb_pid) + " 2>/dev/null");
  }

  std::string x(const std::string& cmd) const {
    return "DISPLAY=" + display + " timeout 10 " + cmd;
  }
  void keys(const std::string& names) {
    ASSERT_EQ(sh(x("xdotool key --delay 30 " + names)), 0);
    std::this_thread::sleep_for(300ms);
  }
  // Screenshots until `ok` holds of one (a loaded machine may take a while
  // to show a key's effect), at most 10 s; the last one taken.
  template <typename F>
  std::optional<Shot> shot_when(F ok) {
    std::optional<Shot> s;
    wait_for([&] {
      s = shot();
      return s.has_value() && ok(*s);
    }, 10s);
    return s;
  }
  std::optional<Shot> shot() {
    const std::string file = dir / "shot.ppm";
    if (sh(x("xwd -root -silent") + " | convert xwd:- -depth 8 ppm:" + quoted(file)) != 0) {
      return std::nullopt;
    }
    return read_ppm(file);
  }

  // Starts the viewer in the pages folder, with `args` after its name, and
  // focuses its window, found by `match` (an xdotool search option). Its
  // status goes to `status` when it ends. Skips the test when the program
  // has no window backend, fails it when no window comes.
  //
  // The window's system libraries (the D-Bus client, the GL driver that SDL
  // loads and unloads) keep a few allocations to the end, which a leak check
  // in a sanitizer build would count against the program; our own code's
  // leaks are checked by the in-process tests.
  void launch(const std::string& args, const std::string& match) {
    const std::string pid = dir / "quarmel.pid";
    sh("cd " + quoted(pages.path().string()) + " && (DISPLAY=" + display +
       " ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" timeout 60 " +
       quoted(binary_dir() + "/apps/quarmel") + args + " </dev/null >" + quoted(dir / "out") +
       " 2>" + quoted(dir / "err") + "; echo $? >" + quoted(status) + ") & echo $! >" +
       quoted(pid));
    if (sh(x("xdotool search --sync --onlyvisible " + match + " >/dev/null")) != 0) {
      const std::string why = read_file(dir / "err");
      if (why.find("without a window backend") != std::string::npos) GTEST_SKIP() << why;
      FAIL() << "no window: " << why;
    }
    quarmel_pid = std::atoi(read_file(pid).c_str());
    sh(x("xdotool search --onlyvisible " + match + " windowfocus >/dev/null 2>&1"));
  }

  TempDir dir;
  TempDir pages;
  const std::string status = dir / "status";
  std::string display;
  int xvfb_pid = 0, quarmel_pid = 0;
};

TEST_F(XvfbSmoke, ChooseAPageSeeItPlayedAndLeaveWithEscape) {
  // A page of one row of red full blocks, then a folder beside it.
  write_file(pages / "P.vtx", "\x0c\x0e\x1b\x41" + std::string(40, '\x7f'));
  std::filesystem::create_directories(pages.path() / "sous");
  launch("", "--name Quarmel");
  if (IsSkipped() || HasFatalFailure()) return;

  // The screen is drawn: find where it lies.
  auto s = shot_when([](const Shot& shot) { return place(shot).has_value(); });
  ASSERT_TRUE(s.has_value());
  const auto p = place(*s);
  ASSERT_TRUE(p.has_value()) << "no title bar in the screenshot";

  // The list: ".", "..", the folder, the page. Down highlights "..".
  keys("Down");
  s = shot_when([&](const Shot& shot) {
    return count(shot, *p, 32, 126, 129, 133, kHighlight) > 4;
  });
  ASSERT_TRUE(s.has_value());
  EXPECT_GT(count(*s, *p, 1, 2, 639, 15, kTitleBar), 639 * 10);
  EXPECT_GT(count(*s, *p, 32, 126, 129, 133, kHighlight), 4) << "\"..\" is not highlighted";
  EXPECT_EQ(count(*s, *p, 32, 116, 129, 123, kHighlight), 0);
  EXPECT_GT(count(*s, *p, 32, 116, 129, 123, kName), 4) << "\".\" is not drawn as a name";

  // Two more down to the page, Enter plays it: a red row, its path shown.
  keys("Down Down Return");
  s = shot_when([&](const Shot& shot) {
    return count(shot, *p, 290, 126, 609, 135, kRed) > 300 * 9 &&
           count(shot, *p, 32, 146, 129, 153, kHighlight) > 4;
  });
  ASSERT_TRUE(s.has_value());
  EXPECT_GT(count(*s, *p, 290, 126, 609, 135, kRed), 300 * 9) << "the page was not played";
  EXPECT_GT(count(*s, *p, 32, 75, 613, 82, kHighlight), 20) << "no path in the path box";
  EXPECT_GT(count(*s, *p, 32, 146, 129, 153, kHighlight), 4) << "the page is not highlighted";

  keys("Escape");
  ASSERT_TRUE(wait_for([&] { return !read_file(status).empty(); }, 10s)) << "still running";
  quarmel_pid = 0;
  EXPECT_EQ(std::atoi(read_file(status).c_str()), 0)
      << read_file(dir / "err") << read_file(dir / "out");
}

// A page named on the command line, then F4: the window shows the page
// area alone, larger, without the frame; F4 again brings the screen back,
// and Escape, the first key the program sees, ends it.
TEST_F(XvfbSmoke, F4ShowsThePageAloneAndBack) {
  write_file(pages / "P.vtx", "\x0c\x0e\x1b\x41" + std::string(40, '\x7f'));
  // Found by its class: its title names the page already, beyond ASCII.
  launch(" P.vtx", "--class quarmel");
  if (IsSkipped() || HasFatalFailure()) return;
  auto s = shot_when([](const Shot& shot) { return place(shot).has_value(); });
  ASSERT_TRUE(s.has_value());
  const auto p = place(*s);
  ASSERT_TRUE(p.has_value()) << "no title bar in the screenshot";
  s = shot_when([&](const Shot& shot) { return count(shot, *p, 290, 126, 609, 135, kRed) > 300 * 9; });
  ASSERT_TRUE(s.has_value());

  // The page area of 320 x 250 at the largest whole scale the window holds,
  // centred in it: the red row spans the window's width at that scale.
  const int window_w = 640 * p->scale, window_h = 480 * p->scale;
  const int scale = std::max(1, std::min(window_w / 320, window_h / 250));
  Placement page;
  page.scale = scale;
  page.x0 = p->x0 + (window_w - 320 * scale) / 2 - 290 * scale;
  page.y0 = p->y0 + (window_h - 250 * scale) / 2 - 116 * scale;
  keys("F4");
  s = shot_when([&](const Shot& shot) { return count(shot, page, 290, 126, 609, 135, kRed) > 300 * 9; });
  ASSERT_TRUE(s.has_value());
  EXPECT_GT(count(*s, page, 290, 126, 609, 135, kRed), 300 * 9) << "no page-only view";
  EXPECT_EQ(count(*s, *p, 1, 2, 639, 15, kTitleBar), 0) << "the frame is still shown";

  keys("F4");
  s = shot_when([&](const Shot& shot) { return count(shot, *p, 1, 2, 639, 15, kTitleBar) > 639 * 10; });
  ASSERT_TRUE(s.has_value());
  EXPECT_GT(count(*s, *p, 290, 126, 609, 135, kRed), 300 * 9) << "the screen did not come back";
  EXPECT_TRUE(read_file(status).empty()) << "F4 ended the program";

  keys("Escape");
  ASSERT_TRUE(wait_for([&] { return !read_file(status).empty(); }, 10s)) << "still running";
  quarmel_pid = 0;
  EXPECT_EQ(std::atoi(read_file(status).c_str()), 0)
      << read_file(dir / "err") << read_file(dir / "out");
}

// The chooser with nothing moving rests until a key comes; a stop signal
// must still end it at once, as Escape does, though the window's wait goes
// on through the signal.
TEST_F(XvfbSmoke, ASigtermEndsTheViewerRestingInTheChooser) {
  write_file(pages / "P.vtx", "\x0c");
  launch("", "--name Quarmel");
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(shot_when([](const Shot& shot) { return place(shot).has_value(); }).has_value());
  std::this_thread::sleep_for(1s);  // long past any frame still to show
  // The viewer runs under `timeout`, which hands the signal on to it.
  const std::string runner = dir / "runner.pid";
  sh("pgrep -P " + std::to_string(quarmel_pid) + " >" + quoted(runner));
  const int timeout_pid = std::atoi(read_file(runner).c_str());
  ASSERT_GT(timeout_pid, 0);
  ASSERT_EQ(sh("kill -TERM " + std::to_string(timeout_pid)), 0);
  EXPECT_TRUE(wait_for([&] { return !read_file(status).empty(); }, 3s))
      << "still running after SIGTERM";
  quarmel_pid = 0;
  EXPECT_EQ(read_file(dir / "err"), "");
}

}  // namespace
}  // namespace quarmel::testing
