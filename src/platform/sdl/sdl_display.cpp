#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/convert_frame.h"
#include "platform/cp437.h"
#include "platform/letterbox.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/x_errors.h"

namespace quarmel::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The keyboard polls once per byte of a playing page (and the host passes
// every eighth poll on). Reading the clock on each would cost more than the
// rest of the poll, so it is read on one in this many; the window is looked
// at once a millisecond at most, and the host reads its own clock for the
// frame only when the window was looked at.
constexpr unsigned kPollsPerClockRead = 4;
constexpr auto kEventInterval = std::chrono::milliseconds(1);
// Room left for the window's title bar and frame when choosing the scale.
constexpr int kDecorationHeight = 64;
constexpr Rect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

class SdlDisplay final : public Display {
 public:
  explicit SdlDisplay(const Rect& page_view) : page_view_(page_view) {}
  ~SdlDisplay() override { close(); }
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  bool open(std::string& error) override;
  void close() override;
  bool poll(std::deque<std::uint8_t>& keys) override;
  void wait(std::chrono::milliseconds timeout, std::deque<std::uint8_t>& keys) override;
  bool present(const Framebuffer& fb, const PaletteState& palette) override;
  std::chrono::microseconds refresh_period() const override { return period_; }
  bool stirred() const override { return dirty_ || stirred_; }
  bool needs_redraw() const override { return dirty_; }
  // Also once the window is gone (closed, or failed to open): no key can
  // come any more, and a program waiting for one must not hang.
  bool quit_requested() const override { return quit_ || gone_; }
  bool next_pointer(PointerEvent& event) override;
  void set_title(const std::string& title) override;

 private:
  bool create_window(std::string& error);
  void service(Clock::time_point now, std::deque<std::uint8_t>& keys);
  void handle(const SDL_Event& ev, std::deque<std::uint8_t>& keys);
  void handle_key(const SDL_KeyboardEvent& ev, std::deque<std::uint8_t>& keys);
  void handle_click(const SDL_MouseButtonEvent& ev);
  void toggle_fullscreen();
  void toggle_page_view();

  bool video_ = false;  // the video subsystem is initialised
  SDL_Window* window_ = nullptr;
  std::unique_ptr<sdl::Presenter> presenter_;
  Framebuffer shown_{};  // what the window shows, to send only what changed
  PaletteState shown_palette_{};
  bool dirty_ = true;  // the window needs a whole frame whatever the screen holds
  bool stirred_ = true;  // an event came since the screen was last compared
  bool quit_ = false;
  bool gone_ = false;
  unsigned skip_ = 0;
  const Rect page_view_;      // what F4 shows alone
  Rect view_ = kWholeScreen;  // the part of the screen the window shows
  std::deque<PointerEvent> pointer_;
  std::string title_ = "Quarmel";
  std::chrono::microseconds period_{16667};  // of the screen the window is on
  Clock::time_point next_events_{};
};

std::string sdl_error() { return SDL_GetError(); }

// SDL hands the title to the X libraries, which convert it through the
// character set of the program's locale: in the "C" locale the program
// runs in, anything beyond ASCII is lost (the UTF-8 name is not even set).
// For such a title the locale is UTF-8 for the length of the call only; an
// ASCII title stays a plain string that every tool can read.
void set_window_title(SDL_Window* window, const std::string& title) {
  const bool ascii = std::all_of(title.begin(), title.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    SDL_SetWindowTitle(window, title.c_str());
    return;
  }
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string kept = current != nullptr ? current : "C";
  const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  SDL_SetWindowTitle(window, title.c_str());
  if (utf8) std::setlocale(LC_CTYPE, kept.c_str());
}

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
  sdl::tolerate_late_wakeups();
  if (!create_window(error)) {
    close();
    gone_ = true;
    return false;
  }
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) {
    period_ = std::chrono::microseconds(1'000'000 / mode.refresh_rate);
  }
  SDL_StartTextInput();
  quit_ = gone_ = false;
  dirty_ = true;
  view_ = kWholeScreen;
  pointer_.clear();
  next_events_ = Clock::now();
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
  set_window_title(window_, title_);
  presenter_ = sdl::make_presenter(window_, error);
  return presenter_ != nullptr;
}

void SdlDisplay::close() {
  presenter_.reset();
  if (window_ != nullptr) {
    SDL_StopTextInput();
    // The window is hidden and its last events taken while it still
    // exists, a pushed event first clearing SDL's note of the window to wake
    // from a wait: otherwise a request for the window could reach the X
    // server after it is destroyed, an X error that ends the program with
    // status 1 (seen now and then on a loaded machine).
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    SDL_HideWindow(window_);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_DestroyWindow(window_);
    gone_ = true;
  }
  window_ = nullptr;
  if (video_) {
    // On X11, SDL closes its second connection only after putting Xlib's
    // default error handler back, and reads the late wake-up's error then,
    // which ends the program with status 1: there the connections stay open
    // until the process ends, which closes them without reading anything.
    if (!sdl::on_x11()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      SDL_Quit();
    }
    video_ = false;
  }
}

bool SdlDisplay::poll(std::deque<std::uint8_t>& keys) {
  if (window_ == nullptr || ++skip_ < kPollsPerClockRead) return false;
  skip_ = 0;
  const Clock::time_point now = Clock::now();
  if (now < next_events_) return false;
  service(now, keys);
  return true;
}

void SdlDisplay::wait(std::chrono::milliseconds timeout, std::deque<std::uint8_t>& keys) {
  if (window_ == nullptr) {
    SDL_Delay(static_cast<Uint32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(period_).count()));
    return;
  }
  SDL_Event ev;
  const bool event = SDL_WaitEventTimeout(&ev, static_cast<int>(timeout.count())) != 0;
  skip_ = 0;
  if (event) {
    handle(ev, keys);
    service(Clock::now(), keys);
    return;
  }
  // The wait has just looked at the window's events.
  next_events_ = Clock::now() + kEventInterval;
}

// Takes the window's events.
void SdlDisplay::service(Clock::time_point now, std::deque<std::uint8_t>& keys) {
  next_events_ = now + kEventInterval;
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) handle(ev, keys);
}

bool SdlDisplay::next_pointer(PointerEvent& event) {
  if (pointer_.empty()) return false;
  event = std::move(pointer_.front());
  pointer_.pop_front();
  return true;
}

// Names are the host's bytes; the title bar wants UTF-8, so a byte that is
// no part of a valid sequence shows as the code page 437 character it would
// be on the screen.
void SdlDisplay::set_title(const std::string& title) {
  std::string shown;
  for (std::size_t i = 0; i < title.size();) {
    const auto lead = static_cast<unsigned char>(title[i]);
    std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    bool valid = len > 0 && i + len <= title.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
      valid = (static_cast<unsigned char>(title[i + k]) & 0xC0) == 0x80;
    }
    if (valid && lead >= 0x20 && lead != 0x7F) {
      shown.append(title, i, len);
      i += len;
    } else {
      shown += lead < 0x20 ? std::string("?") : cp437_to_utf8(std::string(1, title[i]));
      ++i;
    }
  }
  title_ = shown;
  if (window_ != nullptr) set_window_title(window_, title_);
}

void SdlDisplay::handle(const SDL_Event& ev, std::deque<std::uint8_t>& keys) {
  stirred_ = true;
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      dirty_ = true;  // exposed, resized, restored...: draw the window anew
      break;
    case SDL_KEYDOWN:
      handle_key(ev.key, keys);
      break;
    case SDL_TEXTINPUT:
      for (char b : key_bytes(KeyEvent::typed(ev.text.text))) {
        keys.push_back(static_cast<std::uint8_t>(b));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      handle_click(ev.button);
      break;
    case SDL_MOUSEWHEEL: {
      // The list is behind the page-only view: nothing to move there.
      const int notches = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
      if (view_ == kWholeScreen && notches != 0) pointer_.push_back(PointerEvent::turn(notches));
      break;
    }
    case SDL_DROPFILE:
      if (ev.drop.file != nullptr) {
        pointer_.push_back(PointerEvent::drop(ev.drop.file));
        SDL_free(ev.drop.file);
      }
      break;
    default:
      break;
  }
}

void SdlDisplay::handle_key(const SDL_KeyboardEvent& ev, std::deque<std::uint8_t>& keys) {
  const SDL_Keysym& k = ev.keysym;
  const bool alt = (k.mod & KMOD_ALT) != 0;
  const bool plain = (k.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)) == 0;
  const bool enter = k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
  // Ctrl+C (or Ctrl+Break) in the window ends the program as it does
  // in a terminal, and as DOS's break would.
  if ((k.mod & KMOD_CTRL) != 0 && !alt && (k.sym == SDLK_c || k.sym == SDLK_PAUSE)) {
    quit_ = true;
    return;
  }
  if ((k.scancode == SDL_SCANCODE_F11 && plain) || (enter && alt)) {
    if (ev.repeat == 0) toggle_fullscreen();
    return;
  }
  // The page-only view is the window's business too: it works while a page
  // plays without stopping it.
  if (k.scancode == SDL_SCANCODE_F4 && plain) {
    if (ev.repeat == 0) toggle_page_view();
    return;
  }
  for (char b : key_bytes(sdl::key_event(k))) keys.push_back(static_cast<std::uint8_t>(b));
}

// A left click at a window point, as the screen pixel under it.
void SdlDisplay::handle_click(const SDL_MouseButtonEvent& ev) {
  if (ev.button != SDL_BUTTON_LEFT || view_ != kWholeScreen) return;
  int pw = 0, ph = 0, ww = 0, wh = 0;
  presenter_->output_size(pw, ph);
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0) return;
  // Window points to output pixels (they differ on a high-density screen).
  const int px = static_cast<int>(static_cast<long long>(ev.x) * pw / ww);
  const int py = static_cast<int>(static_cast<long long>(ev.y) * ph / wh);
  const Rect box = letterbox(pw, ph, view_.w, view_.h);
  if (!box.contains(px, py)) return;
  const int scale = box.w / view_.w;
  pointer_.push_back(PointerEvent::click(view_.x + (px - box.x) / scale,
                                         view_.y + (py - box.y) / scale, ev.clicks));
}

bool SdlDisplay::present(const Framebuffer& fb, const PaletteState& palette) {
  if (window_ == nullptr) return false;
  const bool full = dirty_ || palette != shown_palette_;
  stirred_ = false;
  const Rect changed = full ? kWholeScreen : changed_area(shown_, fb);
  if (changed.empty()) return false;
  presenter_->present(fb, palette, view_, changed, full);
  dirty_ = false;
  shown_palette_ = palette;
  for (int y = changed.y; y < changed.y + changed.h; ++y) {
    const std::size_t at = Framebuffer::index(0, y);
    std::copy_n(fb.pixels.begin() + static_cast<long>(at), kScreenWidth,
                shown_.pixels.begin() + static_cast<long>(at));
  }
  return true;
}

void SdlDisplay::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty_ = true;
}

void SdlDisplay::toggle_page_view() {
  view_ = view_ == kWholeScreen ? page_view_ : kWholeScreen;
  dirty_ = true;
}

}  // namespace

std::unique_ptr<Display> make_sdl_display(const Rect& page_view) {
  return std::make_unique<SdlDisplay>(page_view);
}

}  // namespace quarmel::platform
