// Drag and drop through the whole viewer on SDL's offscreen driver: a drop
// event in the window's queue reaches the chooser, which plays a dropped
// page and lists a dropped folder.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/host_runtime.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/runtime_support.h"
#include "platform/sdl/sdl_display.h"
#include "shell/layout.h"
#include "shell/shell.h"
#include "shell/system.h"

namespace quarmel {
namespace {

namespace fs = std::filesystem;

// The viewer as the program wires it: the host owns the window, the
// keyboard reads it and the graphics mode shows the system's screen in it.
struct WindowViewer {
  WindowViewer()
      : display(platform::make_sdl_display({shell::layout::kPageArea.left,
                                            shell::layout::kPageArea.top,
                                            shell::layout::kPageArea.width,
                                            shell::layout::kPageArea.height})),
        host(*display),
        keyboard(host),
        runtime(keyboard, platform::HostOptions{.working_dir = "/", .console_utf8 = true}),
        sys(runtime, &host) {}
  std::unique_ptr<platform::Display> display;
  platform::Host host;
  platform::Keyboard keyboard;
  platform::HostRuntime runtime;
  System sys;
};

void drop(const std::string& path) {
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup(path.c_str());
  SDL_PushEvent(&e);
}

class SdlDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    char tmpl[] = "/tmp/quarmel_drop_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    fs::create_directories(root + "/inner");
    std::ofstream(root + "/page.vdt", std::ios::binary) << "\x0c\x0e\x1b\x41" << std::string(40, '\x7f');
    std::ofstream(root + "/inner/x.vdt", std::ios::binary) << "\x0c";
    shell::traceecran(v.sys);
    ASSERT_TRUE(v.sys.graphics.in_graphics_mode()) << v.sys.graphics.error();
    v.sys.shell.repnomext = "C:\\*.vdt";
  }
  void TearDown() override {
    v.sys.graphics.closegraph();
    unsetenv("SDL_VIDEODRIVER");
    fs::remove_all(root);
  }
  WindowViewer v;
  std::string root;
};

TEST_F(SdlDrop, ADroppedPageIsPlayedAsIfChosen) {
  drop(root + "/page.vdt");
  EXPECT_EQ(shell::choixfichier(v.sys), 0);
  // As the chooser writes the paths it lists: the drive, and the mask's
  // backslashes.
  EXPECT_EQ(v.sys.shell.nom, platform::testing::dos_form(root) + "\\page.vdt");
}

TEST_F(SdlDrop, ADroppedFolderIsListedInTheChooser) {
  drop(root + "/inner");
  EXPECT_EQ(shell::choixfichier(v.sys), -1);
  EXPECT_EQ(v.sys.shell.repnomext, platform::testing::dos_form(root) + "\\inner\\*.vdt");
}

}  // namespace
}  // namespace quarmel
