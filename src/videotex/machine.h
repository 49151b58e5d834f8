#pragma once
// The interpreter with all it draws on: the graphics context, the runtime
// it is given, the page model, the character generator, the renderer and
// the decoder. A test builds a fresh one in a line:
//
//   platform::Keyboard kb(script);  platform::DosRuntime rt(kb, tree);
//   videotex::Machine m(rt);  videotex::start(m);

#include <utility>

#include "page/page.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/runtime.h"
#include "render/matrice.h"
#include "render/renderer.h"
#include "videotex/decoder.h"

namespace quarmel::videotex {

struct Machine {
  // The graphics mode opens `window`'s screen, if any; the decoder hands
  // the path of each file it opens to `show_path`, if any.
  explicit Machine(platform::Runtime& rt, platform::Host* window = nullptr,
                   ShowPath show_path = nullptr)
      : host(window),
        graphics(window),
        runtime(rt),
        decoder(page, matrice, renderer, runtime, std::move(show_path)) {}

  platform::Host* host;  // the window, if any
  platform::Graphics graphics;
  platform::Runtime& runtime;
  page::Page page;
  render::Matrice matrice;
  render::Renderer renderer{page, matrice, graphics};
  Decoder decoder;
};

// A bare interpreter's start: the graphics mode entered (afresh if it was
// already), a blank screen, the registers at their reset values and the
// page cleared.
void start(Machine& m);

}  // namespace quarmel::videotex
