#pragma once
// Putting frames in the window. Two ways: SDL's renderer when the machine
// has a graphics processor, or the window's own surface, drawn by us at a
// whole scale, when it has none: an OpenGL renderer then runs in Mesa's
// software rasterizer, which costs a hundred megabytes, a thread a core,
// and a full frame for every change. The surface sends only the rectangle
// that changed.

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/framebuffer.h"
#include "platform/letterbox.h"
#include "platform/palette.h"

namespace quarmel::platform::sdl {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the part `view` of the screen in the window, letterboxed at the
  // largest whole scale that fits. Only the pixels in `changed` (screen
  // coordinates) differ from what the window already shows, unless `full`
  // asks for everything, bars included.
  virtual void present(const Framebuffer& fb, const PaletteState& palette, const Rect& view,
                       const Rect& changed, bool full) = 0;
  // The window's size in pixels.
  virtual void output_size(int& width, int& height) = 0;
  // What draws: "surface", or the name of SDL's renderer.
  virtual std::string name() const = 0;
};

// The renderer named by SDL_RENDER_DRIVER when it is set; otherwise an
// accelerated renderer when it runs on real hardware, else the window's
// surface. Nothing, with a reason in `error`, when no way works.
std::unique_ptr<Presenter> make_presenter(SDL_Window* window, std::string& error);

}  // namespace quarmel::platform::sdl
