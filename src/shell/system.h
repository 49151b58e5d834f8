#pragma once
// One whole viewer: the interpreter with all it draws on, its path box, and
// the shell's own state. A test builds a fresh one in a line:
//
//   platform::Keyboard kb(script);  platform::DosRuntime rt(kb, tree);
//   System sys(rt);

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/palette.h"
#include "platform/runtime.h"
#include "shell/chooser_list.h"
#include "shell/path_box.h"
#include "videotex/machine.h"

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
  // The chooser's list and the mask it was made from. It is kept when the
  // chooser is left for a page of the walk (Space, Backspace): the next
  // call goes on with it instead of reading the folder again. Any other
  // return, or a page that then does not open, makes the next call list
  // anew.
  Listing listing;
  std::string listed;
  bool walking = false;
};

// `exit` from anywhere inside the program: caught by the program's main.
struct ProgramExit {
  int status;
};

}  // namespace quarmel::shell

namespace quarmel {

struct System : videotex::Machine {
  // The decoder hands the path of each file it opens to the path box.
  explicit System(platform::Runtime& rt, platform::Host* window = nullptr)
      : Machine(rt, window,
                [this](const std::string& shown) { shell::show_path(graphics, shown); }) {}

  shell::ShellState shell;
  // The program's clock, if any: what paces the mask editor's cursor.
  // Without one the cursor steps once a pass of its key loop.
  platform::Clock* clock = nullptr;
};

}  // namespace quarmel
