#pragma once
// One whole viewer: the graphics context, the runtime it is given, the page
// model, the character generator, the renderer, the decoder and the shell's
// own state. A test builds a fresh one in a line:
//
//   platform::Keyboard kb(script);  platform::DosRuntime rt(kb, tree);
//   System sys(rt);

#include <cstdint>
#include <string>

#include "page/page.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/palette.h"
#include "platform/runtime.h"
#include "render/matrice.h"
#include "render/renderer.h"
#include "shell/path_box.h"
#include "videotex/decoder.h"

namespace quarmel::shell {

struct ShellState {
  std::string repnomext;  // the current mask
  std::string nom;        // the file last chosen
  platform::palettetype palorigine{};
  platform::palettetype pal{};
  std::int8_t noirblanc = 0;  // 1 while the grey-scale palette is in force
  int graphdriver = 0, graphmode = 0;
  std::int32_t oudeb = 0;  // entry shown on the first row of the list window
  std::int16_t oucur = 0;  // highlighted row of the window, 0..24
};

// `exit` from anywhere inside the program: caught by the program's main.
struct ProgramExit {
  int status;
};

}  // namespace quarmel::shell

namespace quarmel {

struct System {
  explicit System(platform::Runtime& rt, platform::Host* window = nullptr)
      : host(window), graphics(window), runtime(rt) {}

  platform::Host* host;  // the window, if any: its title names the page
  platform::Graphics graphics;
  platform::Runtime& runtime;
  page::Page page;
  render::Matrice matrice;
  render::Renderer renderer{page, matrice, graphics};
  // The decoder hands the path of each file it opens to the path box.
  videotex::Decoder decoder{
      page, matrice, renderer, runtime,
      [this](const std::string& shown) { shell::show_path(graphics, shown); }};
  shell::ShellState shell;
};

}  // namespace quarmel
