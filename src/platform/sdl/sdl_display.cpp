#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/convert_frame.h"
#include "platform/letterbox.h"
#include "platform/sdl/sdl_keys.h"

namespace quarmel::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The keyboard polls once per byte of a playing page (and passes every
// eighth poll on). Reading the clock on each would cost more than the rest
// of the poll, so it is read on one in this many; the window is looked at
// once a millisecond at most.
constexpr unsigned kPollsPerClockRead = 4;
constexpr auto kEventInterval = std::chrono::milliseconds(1);
// Room left for the window's title bar and frame when choosing the scale.
constexpr int kDecorationHeight = 64;

class SdlDisplay final : public Display {
 public:
  SdlDisplay() : argb_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}
  ~SdlDisplay() override { close(); }
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  bool open(std::string& error) override;
  void close() override;
  void poll(const Framebuffer& fb, const PaletteState& palette,
            std::deque<std::uint8_t>& keys) override;
  void idle(const Framebuffer& fb, const PaletteState& palette,
            std::deque<std::uint8_t>& keys) override;
  // Also once the window is gone (closed, or failed to open): no key can
  // come any more, and a program waiting for one must not hang.
  bool quit_requested() const override { return quit_ || gone_; }

 private:
  bool create_window(std::string& error);
  void service(Clock::time_point now, const Framebuffer& fb, const PaletteState& palette,
               std::deque<std::uint8_t>& keys);
  void handle(const SDL_Event& ev, std::deque<std::uint8_t>& keys);
  void show(const Framebuffer& fb, const PaletteState& palette);
  void toggle_fullscreen();

  bool video_ = false;  // the video subsystem is initialised
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint32_t> argb_;
  Framebuffer shown_{};  // the last frame shown, to skip frames that did not change
  PaletteState shown_palette_{};
  bool dirty_ = true;  // the window needs a frame whatever the screen holds
  bool quit_ = false;
  bool gone_ = false;
  unsigned skip_ = 0;
  Clock::duration frame_period_ = std::chrono::microseconds(16667);
  Clock::time_point next_frame_{}, next_events_{};
};

std::string sdl_error() { return SDL_GetError(); }

// The video drivers that can put a window on a screen someone looks at.
// Left to itself SDL falls back to an invisible offscreen driver when no
// display is available, and the program would wait for keys nobody can
// type. A driver named in SDL_VIDEODRIVER still wins over this list.
std::string window_drivers() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    // Without a runtime directory the Wayland client library only prints
    // an error of its own.
    if (name == "wayland" && std::getenv("XDG_RUNTIME_DIR") == nullptr) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

bool SdlDisplay::open(std::string& error) {
  if (window_ != nullptr) return true;
  // Ctrl+C is the program's own business (it becomes Escape).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  const std::string drivers = window_drivers();
  if (drivers.empty() && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    error = "no display available (SDL has no window video driver)";
    gone_ = true;
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  // The viewer writes nothing to disk: an OpenGL renderer would otherwise
  // have the graphics driver keep a shader cache in the user's home.
  ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  ::setenv("MESA_GLSL_CACHE_DISABLE", "true", 0);
  ::setenv("__GL_SHADER_DISK_CACHE", "0", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = "no display available (SDL: " + sdl_error() + ")";
    gone_ = true;
    return false;
  }
  video_ = true;
  if (!create_window(error)) {
    close();
    gone_ = true;
    return false;
  }
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) {
    frame_period_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
  }
  SDL_StartTextInput();
  quit_ = gone_ = false;
  dirty_ = true;
  next_frame_ = next_events_ = Clock::now();
  skip_ = kPollsPerClockRead;
  return true;
}

bool SdlDisplay::create_window(std::string& error) {
  SDL_Rect desk{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &desk) != 0) SDL_GetDisplayBounds(0, &desk);
  const int scale = whole_scale(desk.w, desk.h - kDecorationHeight);
  window_ = SDL_CreateWindow("Quarmel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kScreenWidth * scale, kScreenHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    error = "cannot open a window (SDL: " + sdl_error() + ")";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  // Frames are paced by the clock, not by the vertical retrace, so that
  // showing one never holds a playing page back.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    error = "cannot draw in a window (SDL: " + sdl_error() + ")";
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  if (texture_ == nullptr) {
    error = "cannot draw in a window (SDL: " + sdl_error() + ")";
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  return true;
}

void SdlDisplay::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
    gone_ = true;
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    video_ = false;
  }
}

void SdlDisplay::poll(const Framebuffer& fb, const PaletteState& palette,
                      std::deque<std::uint8_t>& keys) {
  if (window_ == nullptr || ++skip_ < kPollsPerClockRead) return;
  skip_ = 0;
  const Clock::time_point now = Clock::now();
  if (now < next_events_) return;
  service(now, fb, palette, keys);
}

void SdlDisplay::idle(const Framebuffer& fb, const PaletteState& palette,
                      std::deque<std::uint8_t>& keys) {
  if (window_ == nullptr) {
    SDL_Delay(static_cast<Uint32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(frame_period_).count()));
    return;
  }
  const Clock::time_point now = Clock::now();
  int wait_ms = 0;
  if (next_frame_ > now) {
    wait_ms = static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(next_frame_ - now).count());
  }
  SDL_Event ev;
  if (SDL_WaitEventTimeout(&ev, wait_ms) != 0) handle(ev, keys);
  skip_ = 0;
  service(Clock::now(), fb, palette, keys);
}

// Takes the window's events and shows a frame when one is due.
void SdlDisplay::service(Clock::time_point now, const Framebuffer& fb,
                         const PaletteState& palette, std::deque<std::uint8_t>& keys) {
  next_events_ = now + kEventInterval;
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) handle(ev, keys);
  if (now >= next_frame_) {
    next_frame_ = now + frame_period_;
    show(fb, palette);
  }
}

void SdlDisplay::handle(const SDL_Event& ev, std::deque<std::uint8_t>& keys) {
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      dirty_ = true;  // exposed, resized, restored...: draw the window anew
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = ev.key.keysym;
      const bool alt = (k.mod & KMOD_ALT) != 0;
      const bool enter = k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
      // Ctrl+C (or Ctrl+Break) in the window ends the program as it does
      // in a terminal, and as DOS's break would.
      if ((k.mod & KMOD_CTRL) != 0 && (k.mod & KMOD_ALT) == 0 &&
          (k.sym == SDLK_c || k.sym == SDLK_PAUSE)) {
        quit_ = true;
        break;
      }
      if ((k.scancode == SDL_SCANCODE_F11 && (k.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0) ||
          (enter && alt)) {
        if (ev.key.repeat == 0) toggle_fullscreen();
        break;
      }
      for (char b : key_bytes(sdl::key_event(k))) keys.push_back(static_cast<std::uint8_t>(b));
      break;
    }
    case SDL_TEXTINPUT:
      for (char b : key_bytes(KeyEvent::typed(ev.text.text))) {
        keys.push_back(static_cast<std::uint8_t>(b));
      }
      break;
    default:
      break;
  }
}

void SdlDisplay::show(const Framebuffer& fb, const PaletteState& palette) {
  if (!dirty_ && fb == shown_ && palette == shown_palette_) return;
  dirty_ = false;
  shown_ = fb;
  shown_palette_ = palette;
  convert_frame(fb, palette, argb_.data());
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), kScreenWidth * 4);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Rect r = letterbox(w, h);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
}

void SdlDisplay::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty_ = true;
}

}  // namespace

std::unique_ptr<Display> make_sdl_display() { return std::make_unique<SdlDisplay>(); }

}  // namespace quarmel::platform
