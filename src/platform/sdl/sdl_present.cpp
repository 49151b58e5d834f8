#include "platform/sdl/sdl_present.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/convert_frame.h"

namespace quarmel::platform::sdl {
namespace {

// The window's own surface: each changed rectangle is scaled here and sent
// alone to the window system.
class SurfacePresenter final : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  void present(const Framebuffer& fb, const PaletteState& palette, const Rect& view,
               const Rect& changed, bool full) override;
  void output_size(int& width, int& height) override {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    width = s != nullptr ? s->w : 0;
    height = s != nullptr ? s->h : 0;
  }
  std::string name() const override { return "surface"; }

 private:
  void draw(const Framebuffer& fb, SDL_Surface* s, const Rect& view, const Rect& src,
            const Rect& box, int scale);

  SDL_Window* window_;
  std::array<Uint32, 16> colours_{};
  std::vector<Uint32> row_;
};

void SurfacePresenter::present(const Framebuffer& fb, const PaletteState& palette,
                               const Rect& view, const Rect& changed, bool full) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s == nullptr) return;
  const bool direct = s->format->BytesPerPixel == 4;
  for (int c = 0; c < 16; ++c) {
    const auto rgb = palette.rgb8(c);
    colours_[static_cast<std::size_t>(c)] =
        direct ? SDL_MapRGB(s->format, rgb[0], rgb[1], rgb[2]) : argb_of(palette, c);
  }
  const Rect box = letterbox(s->w, s->h, view.w, view.h);
  const int scale = box.w / view.w;
  const Rect src = intersect(full ? view : changed, view);
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  if (full) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  if (!src.empty()) draw(fb, s, view, src, box, scale);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (full) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const Rect out = intersect({box.x + (src.x - view.x) * scale, box.y + (src.y - view.y) * scale,
                              src.w * scale, src.h * scale},
                             {0, 0, s->w, s->h});
  if (out.empty()) return;
  const SDL_Rect r{out.x, out.y, out.w, out.h};
  SDL_UpdateWindowSurfaceRects(window_, &r, 1);
}

// Each screen row of `src` once into row_, scaled across, then copied to
// the `scale` window rows it covers, within the surface.
void SurfacePresenter::draw(const Framebuffer& fb, SDL_Surface* s, const Rect& view,
                            const Rect& src, const Rect& box, int scale) {
  const int out_x = box.x + (src.x - view.x) * scale;
  const int out_w = src.w * scale;
  const int left = std::max(0, out_x), right = std::min(s->w, out_x + out_w);
  if (right <= left) return;
  row_.resize(static_cast<std::size_t>(out_w));
  const int bpp = s->format->BytesPerPixel;
  for (int y = src.y; y < src.y + src.h; ++y) {
    const std::uint8_t* p = &fb.pixels[Framebuffer::index(src.x, y)];
    Uint32* o = row_.data();
    for (int x = 0; x < src.w; ++x) {
      const Uint32 c = colours_[p[x] & 15u];
      for (int k = 0; k < scale; ++k) *o++ = c;
    }
    const Uint32* from = row_.data() + (left - out_x);
    for (int k = 0; k < scale; ++k) {
      const int oy = box.y + (y - view.y) * scale + k;
      if (oy < 0 || oy >= s->h) continue;
      auto* line = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(oy) * s->pitch;
      if (bpp == 4) {
        std::memcpy(line + left * 4, from, static_cast<std::size_t>(right - left) * 4);
      } else {
        SDL_ConvertPixels(right - left, 1, SDL_PIXELFORMAT_ARGB8888, from, (right - left) * 4,
                          s->format->format, line + left * bpp, s->pitch);
      }
    }
  }
}

// SDL's renderer: the screen in a streaming texture, of which only the
// changed rectangle is uploaded; the renderer then draws the whole window.
class RendererPresenter final : public Presenter {
 public:
  RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture)
      : renderer_(renderer),
        texture_(texture),
        argb_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}
  ~RendererPresenter() override {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  void present(const Framebuffer& fb, const PaletteState& palette, const Rect& view,
               const Rect& changed, bool full) override {
    const Rect r = full ? Rect{0, 0, kScreenWidth, kScreenHeight} : changed;
    if (!r.empty()) {
      convert_area(fb, palette, r, argb_.data());
      const SDL_Rect area{r.x, r.y, r.w, r.h};
      SDL_UpdateTexture(texture_, &area, &argb_[Framebuffer::index(r.x, r.y)], kScreenWidth * 4);
    }
    int w = 0, h = 0;
    output_size(w, h);
    const Rect box = letterbox(w, h, view.w, view.h);
    const SDL_Rect from{view.x, view.y, view.w, view.h};
    const SDL_Rect to{box.x, box.y, box.w, box.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, &from, &to);
    SDL_RenderPresent(renderer_);
  }
  void output_size(int& width, int& height) override {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
  }
  std::string name() const override {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name != nullptr ? info.name : "renderer";
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  std::vector<std::uint32_t> argb_;
};

std::unique_ptr<Presenter> renderer_presenter(SDL_Renderer* renderer, std::string& error) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                           kScreenHeight);
  if (texture == nullptr) {
    error = std::string("cannot draw in a window (SDL: ") + SDL_GetError() + ")";
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return std::make_unique<RendererPresenter>(renderer, texture);
}

// Without a graphics device node, the X server or compositor can offer
// OpenGL only through Mesa's software rasterizer: no renderer need be
// tried (trying one loads it, its memory and its threads).
bool may_have_gpu() {
#ifdef __linux__
  return ::access("/dev/dri", F_OK) == 0;
#else
  return true;
#endif
}

// An OpenGL renderer whose driver draws in software.
bool software_gl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0 || std::strcmp(info.name, "software") == 0) {
    return true;
  }
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* text = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (text == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "lavapipe"}) {
    if (std::strstr(text, soft) != nullptr) return true;
  }
  return false;
}

std::unique_ptr<Presenter> surface_presenter(SDL_Window* window, std::string& error) {
  // Otherwise SDL makes the window's surface out of an accelerated
  // renderer of its own, the very thing avoided here.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window) != nullptr) return std::make_unique<SurfacePresenter>(window);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (r == nullptr) {
    error = std::string("cannot draw in a window (SDL: ") + SDL_GetError() + ")";
    return nullptr;
  }
  return renderer_presenter(r, error);
}

}  // namespace

std::unique_ptr<Presenter> make_presenter(SDL_Window* window, std::string& error) {
  // Frames are paced by the clock, not by the vertical retrace, so that
  // showing one never holds a playing page back.
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (forced != nullptr && *forced != '\0') {
    // SDL's software renderer draws into the window's surface, which SDL
    // would otherwise make out of an accelerated renderer.
    if (SDL_strcasecmp(forced, "software") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0)) return renderer_presenter(r, error);
  } else if (may_have_gpu()) {
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
      if (!software_gl(r)) return renderer_presenter(r, error);
      SDL_DestroyRenderer(r);
    }
  }
  return surface_presenter(window, error);
}

}  // namespace quarmel::platform::sdl
