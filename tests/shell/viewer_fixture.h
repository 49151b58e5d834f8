#pragma once
// Whole viewers for the shell's tests: a key script or a frame-by-frame
// display, an in-memory DOS or a temporary folder on the host, and checks
// of what a region of the screen shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos_runtime.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/host_runtime.h"
#include "platform/keyboard.h"
#include "shell/shell.h"

namespace quarmel::shell::testing {

using platform::DosRuntime;
using platform::DosTree;
using platform::KeyScript;
namespace key = platform::key;

// D: current with \DATA\VDT as its directory, A: at its root.
inline DosTree data_tree() {
  return DosTree{.current_drive = 'D', .drives = {{'D', "\\DATA\\VDT"}, {'A', ""}}};
}

// A viewer over an in-memory DOS, its keys from a script.
struct DosViewer {
  explicit DosViewer(KeyScript script, DosTree tree = data_tree())
      : kb(std::move(script)), rt(kb, std::move(tree)), sys(std::make_unique<System>(rt)) {}
  // The application screen, as the program draws it before the chooser runs.
  void screen() { start_viewer(*sys); }
  platform::Keyboard kb;
  DosRuntime rt;
  std::unique_ptr<System> sys;
};

// A folder of its own under the system's temporary directory, removed at
// the end.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "test";
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() /
            ("quarmel-" + name + "-" +
             std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as a program path with a trailing separator.
  std::string dir() const { return path_.string() + "/"; }
  void file(const std::string& relative, const std::string& bytes = "\x0c") const {
    const auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  void folder(const std::string& relative) const {
    std::filesystem::create_directories(path_ / relative);
  }

 private:
  std::filesystem::path path_;
};

// A viewer over the host's files, its keys from a script.
struct HostViewer {
  explicit HostViewer(KeyScript script)
      : kb(std::move(script)),
        rt(kb, platform::HostOptions{.working_dir = "/", .console_utf8 = true}),
        sys(std::make_unique<System>(rt)) {}
  void screen() { start_viewer(*sys); }
  platform::Keyboard kb;
  platform::HostRuntime rt;
  std::unique_ptr<System> sys;
};

// A display that the keyboard waits on frame by frame: each idle call is
// one frame. It lets a test look at the screen at every frame and hands
// keys in at chosen frames; after the last frame the display asks to quit,
// so every read gives Escape.
class FrameDisplay : public platform::Display {
 public:
  // Keys that arrive during frame k (0-based).
  std::map<int, std::vector<std::uint8_t>> keys_at;
  int last_frame = 0;
  // The screen to look at, and what to do with it at each frame.
  const platform::Graphics* screen = nullptr;
  std::function<void(int frame, const platform::Framebuffer&)> on_frame;

  bool open(std::string&) override { return true; }
  void close() override {}
  bool poll(std::deque<std::uint8_t>&) override { return true; }
  void wait(std::chrono::milliseconds, std::deque<std::uint8_t>& keys) override {
    if (on_frame && screen != nullptr) on_frame(frame_, screen->framebuffer());
    auto it = keys_at.find(frame_);
    if (it != keys_at.end()) keys.insert(keys.end(), it->second.begin(), it->second.end());
    if (frame_ >= last_frame) quit_ = true;
    ++frame_;
  }
  bool quit_requested() const override { return quit_; }
  int frames() const { return frame_; }

 private:
  int frame_ = 0;
  bool quit_ = false;
};

// A viewer over an in-memory DOS whose keyboard waits on a FrameDisplay.
struct FramedDosViewer {
  explicit FramedDosViewer(DosTree tree = data_tree())
      : host(display), kb(host), rt(kb, std::move(tree)), sys(std::make_unique<System>(rt)) {
    display.screen = &sys->graphics;
  }
  void screen() { start_viewer(*sys); }
  FrameDisplay display;
  platform::Host host;
  platform::Keyboard kb;
  DosRuntime rt;
  std::unique_ptr<System> sys;
};

// The program's clock for a viewer whose keyboard is `kb`: a rest lets the
// keyboard idle once (a script's next pause, a FrameDisplay's next frame)
// and then jumps to its deadline, or moves by `step` whatever the deadline
// (a window woken at each of its refreshes). It records the deadlines.
class RestClock final : public platform::Clock {
 public:
  explicit RestClock(platform::Keyboard& kb, std::int64_t step = 0) : kb_(kb), step_(step) {}
  std::int64_t now() override { return now_; }
  void wait_until(std::int64_t deadline) override { now_ = std::max(now_, deadline); }
  void rest_until(std::int64_t deadline) override {
    deadlines.push_back(deadline);
    kb_.idle();
    now_ = step_ > 0 ? now_ + step_ : std::max(now_, deadline);
  }
  std::vector<std::int64_t> deadlines;

 private:
  platform::Keyboard& kb_;
  std::int64_t step_;
  std::int64_t now_ = 5'000'000;
};

// Whether the rectangle shows exactly `text` drawn at (x, y) in `colour`
// over colour 0, and nothing else.
inline ::testing::AssertionResult region_shows(const platform::Graphics& gfx, int left, int top,
                                               int right, int bottom, int x, int y,
                                               const std::string& text, int colour) {
  platform::Graphics want;
  int driver = 0, mode = 0;
  want.initgraph(&driver, &mode, "");
  want.setcolor(colour);
  want.outtextxy(x, y, text);
  for (int py = top; py <= bottom; ++py) {
    for (int px = left; px <= right; ++px) {
      if (gfx.getpixel(px, py) != want.getpixel(px, py)) {
        return ::testing::AssertionFailure()
               << "at (" << px << ", " << py << ") for \"" << text << "\" in colour " << colour
               << "\nscreen:\n"
               << platform::dump(gfx.framebuffer(), left, top, right, bottom) << "want:\n"
               << platform::dump(want.framebuffer(), left, top, right, bottom);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// Row `row` (0..24) of the file-list box.
inline ::testing::AssertionResult row_shows(const platform::Graphics& gfx, int row,
                                            const std::string& text, int colour) {
  const int y = 116 + 10 * row;
  return region_shows(gfx, 27, y, 129, y + 9, 32, y, text, colour);
}

// The inside of the mask box.
inline ::testing::AssertionResult mask_box_shows(const platform::Graphics& gfx,
                                                 const std::string& text) {
  return region_shows(gfx, 27, 31, 613, 44, 32, 35, text, 11);
}

// A directory entry as the list holds it and shows it.
inline std::string dir_entry(const std::string& name) { return std::string("\x08 ") + name; }

}  // namespace quarmel::shell::testing
