// The viewer writes nothing to disk. A whole session (browse, play pages,
// F1, F2 with a new mask, a folder opened, F3, Escape) runs over a tree
// made read-only; since tests may run as root, whom permissions do not
// stop, every entry's kind, size, times, permissions and content hash are
// compared before and after, and so are the working directory, the
// temporary directory and, for the real binary, its home directory.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support.h"
#include "viewer_support.h"

namespace quarmel::reliability {
namespace {

// The pages of the session, made read-only: two pages and a folder with a
// third, beside a text file the masks leave out.
void make_tree(const Scratch& s) {
  s.file("tree/a.vdt", sample_page(1));
  s.file("tree/b.vdt", sample_page(2));
  s.file("tree/notes.txt", "not a page");
  s.file("tree/sub/c.vdt", sample_page(3));
  s.folder("cwd");
  s.folder("tmp");
  s.folder("home");
  ::chmod((s / "tree/sub/c.vdt").c_str(), 0444);
  for (const char* p : {"tree/a.vdt", "tree/b.vdt", "tree/notes.txt"}) {
    ::chmod((s / p).c_str(), 0444);
  }
  for (const char* p : {"tree/sub", "tree"}) ::chmod((s / p).c_str(), 0555);
}

// The keys of the session, from the mask of the whole tree: the folder
// lists ".", "..", "sub", then a.vdt, b.vdt and notes.txt.
struct Step {
  std::vector<int> keys;  // a byte, or -scan code for an extended key
  bool settle;            // wait until the viewer waits for keys
};

std::vector<Step> session() {
  const int Down = -key::Down, F1 = -key::F1, F2 = -key::F2, F3 = -key::F3;
  return {
      {{Down, Down, Down, key::Enter}, true},  // play a.vdt
      {{Down, key::Enter}, true},              // play b.vdt
      {{F1}, true},                            // grey palette
      {{F2}, true},                            // edit the mask: *.* becomes *.vdt
      {{key::Backspace, 'v', 'd', 't', key::Enter}, true},
      {{Down, Down, key::Enter}, true},        // open sub
      {{Down, Down, key::Enter}, true},        // play c.vdt
      {{F3, F1}, true},                        // clear the page, colours back
      {{key::Escape}, false},
  };
}

KeyScript script_of(const std::vector<Step>& steps) {
  KeyScript s;
  for (const Step& step : steps) {
    for (int k : step.keys) {
      if (k < 0) {
        s.extended(-k);
      } else {
        s.keys({k});
      }
    }
    if (step.settle) s.pause();
  }
  return s;
}

TEST(NothingWritten, AWholeSessionInProcessChangesNoFile) {
  const Scratch s;
  make_tree(s);
  // Whatever would go to the temporary directory lands in the snapshot.
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string saved_tmpdir = tmpdir != nullptr ? tmpdir : "";
  ::setenv("TMPDIR", (s / "tmp").c_str(), 1);
  const auto before = snapshot(s.path());
  const auto cwd_before = names_in(fs::current_path());

  Viewer v(script_of(session()), s / "cwd");
  EXPECT_EQ(v.run({(s.path() / "tree").string() + "/"}), 0);
  if (tmpdir != nullptr) {
    ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(v.out.str() + v.err.str(), "");
  // The session went where it was meant to.
  EXPECT_EQ(v.sys->shell.nom, "C:" + (s / "tree/sub/c.vdt"));
  EXPECT_EQ(v.sys->shell.repnomext, "C:" + (s / "tree/sub/*.vdt"));
  EXPECT_EQ(v.sys->shell.noirblanc, 0);

  EXPECT_EQ(snapshot(s.path()), before);
  EXPECT_EQ(names_in(fs::current_path()), cwd_before);
}

// xdotool on an X screen; its output.
std::string xdotool(const std::string& display, const std::vector<std::string>& args) {
  RunOptions o{.seconds = 20, .unset = {}, .set = {{"DISPLAY", display}}};
  return run("/usr/bin/xdotool", args, o).out;
}

// The display number the server wrote, once it wrote a whole line of
// digits; empty until then.
std::string display_number(const std::string& written) {
  const auto end = written.find('\n');
  if (end == std::string::npos || end == 0) return "";
  const std::string number = written.substr(0, end);
  return number.find_first_not_of("0123456789") == std::string::npos ? number : "";
}

// An X server of its own, on a display number it picks itself and writes
// on a descriptor of its own (its standard output is shared with the
// keymap compiler it runs). It never resets: by default a server resets
// each time its last client leaves, and a client that connects meanwhile
// (the viewer, while xdotool looks for its window) is turned away. A
// server that no X client can reach is replaced, at most three times.
class VirtualScreen {
 public:
  VirtualScreen() {
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) start();
  }
  ~VirtualScreen() { stop(); }
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;
  const std::string& display() const { return display_; }
  bool answers() const {
    return !display_.empty() && !xdotool(display_, {"getdisplaygeometry"}).empty();
  }
  // What the server said on its standard error so far.
  std::string messages() const { return server_ ? server_->err_so_far() : ""; }

 private:
  void start() {
    stop();
    const std::string number_file = files_ / ("display-" + std::to_string(++started_));
    server_ = std::make_unique<Child>(
        "/bin/sh",
        std::vector<std::string>{"-c",
                                 "exec /usr/bin/Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset "
                                 "-nolisten tcp 3>\"$0\"",
                                 number_file},
        RunOptions{.seconds = 600});
    std::string number;
    for (int i = 0; i < 600 && number.empty() && server_->running(); ++i) {
      number = display_number(slurp(number_file));
      if (number.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (number.empty()) return;
    display_ = ":" + number;
    for (int i = 0; i < 50 && server_->running(); ++i) {
      if (answers()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    display_.clear();
  }
  void stop() {
    if (server_ && server_->running()) ::kill(server_->pid(), SIGTERM);
    server_.reset();
  }

  Scratch files_;
  int started_ = 0;
  std::unique_ptr<Child> server_;
  std::string display_;
};

// The real binary in a window on a virtual X screen, driven by xdotool,
// with its home, working and temporary directories of its own.
TEST(NothingWritten, AWholeSessionOfTheRealViewerInAWindowChangesNoFile) {
  if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) {
    GTEST_SKIP() << "needs Xvfb and xdotool";
  }
  const Scratch s;
  make_tree(s);
  const auto before = snapshot(s.path());

  // Libraries that keep caches or settings look for them here (some by the
  // XDG variables only, not by HOME).
  RunOptions o{.seconds = 60, .cwd = s / "cwd", .unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                                         "XDG_RUNTIME_DIR"}};
  o.set = {{"HOME", s / "home"},
           {"TMPDIR", s / "tmp"},
           {"XDG_CACHE_HOME", s / "home/.cache"},
           {"XDG_CONFIG_HOME", s / "home/.config"},
           {"XDG_DATA_HOME", s / "home/.local/share"}};
  // Under a sanitizer: the window's libraries (X, D-Bus) leave allocations
  // behind at exit, which are no concern of this test.
  if (sanitized()) o.set["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";

  // The viewer on a fresh screen until its window shows. A server that
  // went away under it is the machine's fault, not the viewer's: that is
  // tried once more, on a new server.
  std::unique_ptr<VirtualScreen> screen;
  std::unique_ptr<Child> viewer;
  std::string window;
  for (int attempt = 0; attempt < 2 && window.empty(); ++attempt) {
    viewer.reset();
    screen = std::make_unique<VirtualScreen>();
    if (screen->display().empty()) GTEST_SKIP() << "no virtual X screen could start and answer";
    o.set["DISPLAY"] = screen->display();
    viewer = std::make_unique<Child>(viewer_binary(),
                                     std::vector<std::string>{(s.path() / "tree").string() + "/"}, o);
    for (int i = 0; i < 300 && window.empty() && viewer->running(); ++i) {
      const auto found =
          lines_of(xdotool(screen->display(), {"search", "--onlyvisible", "--name", "^Quarmel$"}));
      if (!found.empty()) window = found[0];
      if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!window.empty()) break;
    const RunResult r = viewer->wait();
    if (r.err.find("without a window backend") != std::string::npos) {
      GTEST_SKIP() << "built without a window backend";
    }
    const bool answers = screen->answers();
    if (answers || attempt == 1) {
      FAIL() << "no window: " << r.err << "\nthe X server on " << screen->display()
             << (answers ? " still answers" : " no longer answers") << "; what it said:\n"
             << screen->messages();
    }
  }
  xdotool(screen->display(), {"mousemove", "--window", window, "100", "100"});
  const auto name_of = [](int k) -> std::string {
    switch (k) {
      case -key::Down: return "Down";
      case -key::F1: return "F1";
      case -key::F2: return "F2";
      case -key::F3: return "F3";
      case key::Enter: return "Return";
      case key::Escape: return "Escape";
      case key::Backspace: return "BackSpace";
      default: return std::string(1, static_cast<char>(k));
    }
  };
  for (const Step& step : session()) {
    for (int k : step.keys) {
      xdotool(screen->display(), {"key", name_of(k)});
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    if (step.settle) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // A key sent before the window could take it is lost: Escape again
  // until the viewer ends (a loaded machine may need it).
  for (int i = 0; i < 20 && viewer->running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (viewer->running()) xdotool(screen->display(), {"key", "Escape"});
  }
  const RunResult r = viewer->wait();
  ASSERT_FALSE(r.timed_out) << "the viewer did not end on Escape";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  const auto after = snapshot(s.path());
  for (const auto& [path, what] : after) {
    EXPECT_EQ(before.count(path), 1u) << "created: " << path;
  }
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace quarmel::reliability
