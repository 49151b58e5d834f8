// The window backend with SDL's offscreen video driver: events pushed into
// SDL's queue come out as the key bytes the program reads. Needs the test
// program linked with quarmel_sdl.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <vector>

#include "platform/sdl/sdl_display.h"

namespace quarmel::platform {
namespace {

class SdlDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    ASSERT_TRUE(display->open(error)) << error;
  }
  void TearDown() override {
    display->close();
    unsetenv("SDL_VIDEODRIVER");
  }

  static void key(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
  std::vector<int> bytes() {
    std::deque<std::uint8_t> keys;
    for (int i = 0; i < 3; ++i) display->idle(fb, palette, keys);
    return {keys.begin(), keys.end()};
  }

  std::unique_ptr<Display> display = make_sdl_display();
  Framebuffer fb{};
  PaletteState palette{standard_palette(), standard_registers()};
};

TEST_F(SdlDisplayTest, KeysAndTextBecomeKeyBytes) {
  key(SDL_SCANCODE_F1, SDLK_F1);
  text("é");
  key(SDL_SCANCODE_A, SDLK_q, KMOD_LCTRL);  // Ctrl and the key that gives q
  key(SDL_SCANCODE_KP_8, SDLK_KP_8);        // Num Lock off: Up
  key(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM);
  key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  EXPECT_EQ(bytes(), (std::vector<int>{0, 59, 0x82, 17, 0, 72, 13}));
  EXPECT_FALSE(display->quit_requested());
}

TEST_F(SdlDisplayTest, FullScreenKeysAreTheWindowsOwn) {
  key(SDL_SCANCODE_F11, SDLK_F11);
  key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  key(SDL_SCANCODE_F11, SDLK_F11, KMOD_LSHIFT);  // Shift+F11 is the program's
  EXPECT_EQ(bytes(), (std::vector<int>{0, 135}));
}

TEST_F(SdlDisplayTest, CloseOrCtrlCAsksToEnd) {
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  bytes();
  EXPECT_TRUE(display->quit_requested());
  display->close();
  std::string error;
  ASSERT_TRUE(display->open(error)) << error;
  EXPECT_FALSE(display->quit_requested());
  key(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
  bytes();
  EXPECT_TRUE(display->quit_requested());
}

TEST(SdlDisplay, NoDisplayFailsWithOneLine) {
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved != nullptr ? saved : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  auto display = make_sdl_display();
  std::string error;
  EXPECT_FALSE(display->open(error));
  EXPECT_EQ(error.rfind("no display available", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(display->quit_requested());
  if (saved != nullptr) setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
}  // namespace quarmel::platform
