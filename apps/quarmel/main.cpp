// quarmel [drive][path][file]: the viewer on the host. Wires the platform
// (a window, its keyboard, the host's files) to the program and runs it;
// everything else happens in quarmel_main.

#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/host_runtime.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "shell/layout.h"
#include "shell/shell.h"
#include "shell/system.h"
#include "shell/viewer_options.h"

#ifdef QUARMEL_HAVE_SDL
#include "platform/sdl/sdl_display.h"
#endif

namespace {

using namespace quarmel;

#ifndef QUARMEL_HAVE_SDL
// A build without a window backend has no screen to open.
class NoDisplay : public platform::Display {
 public:
  bool open(std::string& error) override {
    error = "built without a window backend";
    return false;
  }
  void close() override {}
  bool poll(std::deque<std::uint8_t>&) override { return false; }
  void wait(std::chrono::milliseconds, std::deque<std::uint8_t>&) override {}
  bool quit_requested() const override { return true; }
};
#endif

std::unique_ptr<platform::Display> make_display() {
#ifdef QUARMEL_HAVE_SDL
  // F4 shows the page area alone.
  constexpr render::Area page = shell::layout::kPageArea;
  // Created, not opened: initgraph opens it.
  return platform::make_sdl_display({page.left, page.top, page.width, page.height});
#else
  return std::make_unique<NoDisplay>();
#endif
}

// The host owns the window; the keyboard reads its keys from the host, and
// the graphics mode opens the host's screen on the system's framebuffer.
struct Viewer {
  explicit Viewer(std::unique_ptr<platform::Display> d)
      : display(std::move(d)),
        host(*display),
        keyboard(host),
        runtime(keyboard),
        clock(&keyboard),
        sys(runtime, &host) {}

  std::unique_ptr<platform::Display> display;
  platform::Host host;
  platform::Keyboard keyboard;
  platform::HostRuntime runtime;
  platform::HostClock clock;  // a paced page waits on the window's frames
  System sys;
};

}  // namespace

int main(int argc, char** argv) {
  // A closed standard stream would be taken by the next file opened; with
  // none left to say so, the program cannot run safely.
  if (!platform::open_standard_streams()) return 1;
  platform::ignore_broken_pipes();
  const shell::ViewerCommandLine cmd =
      shell::parse_viewer_options(std::vector<std::string>(argv + 1, argv + argc));
  switch (cmd.action) {
    case shell::ViewerCommandLine::Action::help:
      std::cout << shell::viewer_help_text();
      return 0;
    case shell::ViewerCommandLine::Action::version:
      std::cout << "quarmel " QUARMEL_VERSION "\n";
      return 0;
    case shell::ViewerCommandLine::Action::usage_error:
      std::cerr << "quarmel: " << cmd.error << '\n' << shell::viewer_usage_hint();
      return 2;
    case shell::ViewerCommandLine::Action::run:
      break;
  }
  platform::install_interrupt_handler();
  try {
    auto viewer = std::make_unique<Viewer>(make_display());
    viewer->sys.decoder.set_line(cmd.speed, &viewer->clock);
    viewer->sys.clock = &viewer->clock;
    return shell::quarmel_main(viewer->sys, cmd.args, std::cout, std::cerr);
  } catch (const std::bad_alloc&) {
    std::cout << "Manque de mem !" << std::endl;
    return 1;
  }
}
