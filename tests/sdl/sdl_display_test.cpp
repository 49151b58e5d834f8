// The window backend with SDL's offscreen video driver: events pushed into
// SDL's queue come out as the key bytes the program reads. Needs the test
// program linked with quarmel_sdl.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/sdl/sdl_display.h"
#include "render/renderer.h"

namespace quarmel::platform {
namespace {

// The page area, which F4 shows alone.
constexpr int kPageLeft = render::kPageArea.left, kPageTop = render::kPageArea.top,
              kPageWidth = render::kPageArea.width, kPageHeight = render::kPageArea.height;
constexpr Rect kPageView{kPageLeft, kPageTop, kPageWidth, kPageHeight};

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
    for (int i = 0; i < 3; ++i) {
      display->wait(std::chrono::milliseconds(16), keys);
      display->present(fb, palette);
    }
    return {keys.begin(), keys.end()};
  }

  std::unique_ptr<Display> display = make_sdl_display(kPageView);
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

// The window SDL made for the display (the only one there is).
SDL_Window* the_window() {
  for (Uint32 id = 1; id < 1000; ++id) {
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  }
  return nullptr;
}

void mouse_down(int x, int y, int clicks, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.clicks = static_cast<Uint8>(clicks);
  SDL_PushEvent(&e);
}

std::vector<PointerEvent> pointers(Display& d) {
  std::vector<PointerEvent> out;
  PointerEvent e;
  while (d.next_pointer(e)) out.push_back(e);
  return out;
}

TEST_F(SdlDisplayTest, ClicksWheelAndDropsBecomePointerEvents) {
  SDL_Window* w = the_window();
  ASSERT_NE(w, nullptr);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  const int scale = std::min(ww / 640, wh / 480);
  const int x0 = (ww - 640 * scale) / 2, y0 = (wh - 480 * scale) / 2;
  mouse_down(x0 + 100 * scale, y0 + 150 * scale, 2);
  mouse_down(x0 + 100 * scale, y0 + 150 * scale, 1, SDL_BUTTON_RIGHT);  // not ours
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  SDL_PushEvent(&wheel);
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = SDL_strdup("/tmp/a page.vdt");
  SDL_PushEvent(&drop);
  EXPECT_TRUE(bytes().empty());
  const auto got = pointers(*display);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, PointerEvent::Kind::Click);
  EXPECT_EQ(got[0].x, 100);
  EXPECT_EQ(got[0].y, 150);
  EXPECT_EQ(got[0].clicks, 2);
  EXPECT_EQ(got[1].kind, PointerEvent::Kind::Wheel);
  EXPECT_EQ(got[1].wheel, -2);
  EXPECT_EQ(got[2].kind, PointerEvent::Kind::Drop);
  EXPECT_EQ(got[2].path, "/tmp/a page.vdt");
}

// F4 is the window's: no key byte, and the window shows the page area alone
// at the largest whole scale (clicks then aim at no list); F4 again, the
// whole screen.
TEST_F(SdlDisplayTest, F4ShowsThePageAreaAloneAndBack) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool page = x >= kPageLeft && x < kPageLeft + kPageWidth && y >= kPageTop &&
                        y < kPageTop + kPageHeight;
      fb.set(x, y, page ? 4 : 1);  // red page, blue frame
    }
  }
  SDL_Window* w = the_window();
  ASSERT_NE(w, nullptr);
  // The pixels are read back from the window's own surface.
  if (SDL_GetRenderer(w) != nullptr) GTEST_SKIP() << "the window draws through a renderer";
  auto colour_at = [&](int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(w);
    Uint32 px = 0;
    std::memcpy(&px, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(px, s->format, &r, &g, &b);
    return std::array<int, 3>{r, g, b};
  };
  const std::array<int, 3> red{0xAA, 0, 0}, blue{0, 0, 0xAA}, black{0, 0, 0};
  bytes();
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(colour_at(2, 2), blue);

  key(SDL_SCANCODE_F4, SDLK_F4);
  EXPECT_TRUE(bytes().empty());
  const int scale = std::max(1, std::min(ww / kPageWidth, wh / kPageHeight));
  const int bx = (ww - kPageWidth * scale) / 2, by = (wh - kPageHeight * scale) / 2;
  EXPECT_EQ(colour_at(bx + 1, by + 1), red);
  EXPECT_EQ(colour_at(bx + kPageWidth * scale - 2, by + kPageHeight * scale - 2), red);
  if (bx > 0) {
    EXPECT_EQ(colour_at(bx - 1, by + 1), black);
  }
  mouse_down(bx + 5, by + 5, 1);
  bytes();
  EXPECT_TRUE(pointers(*display).empty());

  key(SDL_SCANCODE_F4, SDLK_F4, KMOD_LSHIFT);  // Shift+F4 is the program's
  EXPECT_EQ(bytes(), (std::vector<int>{0, 87}));
  key(SDL_SCANCODE_F4, SDLK_F4);
  bytes();
  EXPECT_EQ(colour_at(2, 2), blue);
}

// A window that rests wakes for the mouse moving or a modifier (it is
// stirred) but draws nothing for them; what changes the window itself makes
// it need a whole frame, until one is shown.
TEST_F(SdlDisplayTest, OnlyWhatChangesTheWindowItselfNeedsARedraw) {
  bytes();
  EXPECT_FALSE(display->needs_redraw());
  std::deque<std::uint8_t> keys;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  SDL_PushEvent(&motion);
  key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
  display->wait(std::chrono::milliseconds(16), keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(display->stirred());
  EXPECT_FALSE(display->needs_redraw());

  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&exposed);
  display->wait(std::chrono::milliseconds(16), keys);
  EXPECT_TRUE(display->needs_redraw());
  EXPECT_TRUE(display->present(fb, palette));  // whole, though the screen is the same
  EXPECT_FALSE(display->needs_redraw());
  EXPECT_FALSE(display->present(fb, palette));

  key(SDL_SCANCODE_F4, SDLK_F4);
  display->wait(std::chrono::milliseconds(16), keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(display->needs_redraw());
  display->present(fb, palette);
  EXPECT_FALSE(display->needs_redraw());
}

TEST(SdlDisplay, NoDisplayFailsWithOneLine) {
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved != nullptr ? saved : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  auto display = make_sdl_display(kPageView);
  std::string error;
  EXPECT_FALSE(display->open(error));
  EXPECT_EQ(error.rfind("no display available", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_TRUE(display->quit_requested());
  if (saved != nullptr) setenv("DISPLAY", keep.c_str(), 1);
}

}  // namespace
}  // namespace quarmel::platform
