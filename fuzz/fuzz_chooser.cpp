// Runs the viewer on a small in-memory DOS tree, driven by arbitrary key
// sequences: the file chooser, the mask entry line, the function keys,
// directories opened and files played. The first byte of the input picks
// the argument the mask is built from; each further byte is one key byte, except 0xF0..0xFF,
// which stand for the extended keys the chooser and the editor act on and
// for a pause (keys after it wait until the program waits for one). Once
// the script runs out every read gives Escape, so the viewer must end.
// The application screen is drawn once and copied for each input (its
// flood fills would take most of the time); from there the program's own
// course is followed: the argument as a file, else the chooser until
// Escape, each chosen file played. Whatever the keys, these must hold:
//   - the viewer ends;
//   - the window position stays in range: the row 0..24, the start >= 0;
//   - the mask, the chosen path and every name opened fit DOS's 79
//     characters;
//   - the page model keeps the values of its ranges.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_runtime.h"
#include "platform/keyboard.h"
#include "shell/shell.h"
#include "shell/system.h"

namespace {

using namespace quarmel;
namespace key = platform::key;

void check(bool ok) {
  if (!ok) std::abort();
}

// The extended keys of bytes 0xF0..0xFE; 0xFF is a pause.
constexpr int kExtended[15] = {key::F1,   key::F2,   key::F3,  key::Up,   key::Down,
                               key::Left, key::Right, key::Home, key::End,  key::PgUp,
                               key::PgDn, key::Delete, key::Insert, key::F4, key::F10};

platform::KeyScript script_of(const std::uint8_t* data, std::size_t size) {
  platform::KeyScript s;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    if (b == 0xFF) {
      s.pause();
    } else if (b >= 0xF0) {
      s.extended(kExtended[b - 0xF0]);
    } else {
      s.keys({b});
    }
  }
  return s;
}

const std::vector<std::string>& arguments() {
  static const std::vector<std::string> lines = {
      "",
      "*.VDT",
      "P1.VDT",
      "A:",
      "D:\\DATA\\VDT\\DEEP0ABC\\DEEP1ABC\\DEEP2ABC\\DEEP3ABC\\DEEP4ABC\\*.VDT",
      "d:",
      "Q:\\*.*",
      "\\DATA\\VDT\\DIR.EXT\\",
  };
  return lines;
}

// D: current in \DATA\VDT: thirty pages, so the window scrolls; pages that
// end inside a sequence, one whose reads fail, one that downloads
// characters; directories of every kind and a chain of them that takes
// the mask to DOS's length limit; a few pages on A:.
void fill(platform::DosRuntime& rt) {
  const std::string dir = "D:\\DATA\\VDT\\";
  for (int i = 0; i < 30; ++i) {
    rt.add_file(dir + "P" + std::to_string(i) + ".VDT", "\x0c\x1b\x41P" + std::to_string(i));
  }
  rt.add_file(dir + "ESC.VDT", "\x0c" "abc\x1b");
  rt.add_file(dir + "REP.VDT", "\x0c" "x\x12");
  rt.add_file(dir + "US.VDT", "\x0c\x1f\x45");
  rt.add_file(dir + "DRCS.VDT",
              "\x0c\x1f\x23\x20\x20\x20\x42\x49\x1f\x23\x21\x40" + std::string(14, 0x55) +
                  "\x1b\x28\x20\x42!!!");
  rt.add_file(dir + "BROKEN.VDT", "\x0c" "Broken page");
  rt.set_read_error(dir + "BROKEN.VDT", 3);
  rt.add_file(dir + "NOTE.TXT", "text");
  rt.add_file(dir + "HIDDEN.VDT", "\x0c", platform::FA_HIDDEN);
  rt.add_dir(dir + "PAGES");
  rt.add_file(dir + "PAGES\\IN.VDT", "\x0c" "in");
  rt.add_dir(dir + "ARCHIVE", platform::FA_DIREC | platform::FA_ARCH);
  rt.add_dir(dir + "SECRET", platform::FA_DIREC | platform::FA_HIDDEN);
  rt.add_dir(dir + "DIR.EXT");
  std::string deep = "D:\\DATA\\VDT";
  for (int i = 0; i < 8; ++i) {
    deep += "\\DEEP" + std::to_string(i) + "ABC";
    rt.add_file(deep + "\\X.VDT", "\x0c" "deep");
  }
  rt.add_file("A:\\ROOT.VDT", "\x0c" "root");
  rt.add_dir("A:\\SUB");
}

bool colour(int c) { return (c >= 0 && c <= 15) || c == page::kNoColour; }

void check_page(const page::Page& p) {
  check(p.coulcar >= 0 && p.coulcar <= 15 && p.coulfon >= 0 && p.coulfon <= 15);
  check(p.mode >= 0 && p.mode <= 2);
  for (int x = 0; x < page::kColumns; ++x) {
    for (int y = 0; y < page::kRows; ++y) {
      check(colour(p.fond.get(x, y)) && colour(p.coul.get(x, y)));
    }
  }
}


// The screen as the program has drawn it before it plays the argument.
struct Start {
  platform::Graphics graphics;
  page::Page page;
};

const Start& start() {
  static const Start drawn = [] {
    platform::Keyboard keyboard;
    platform::DosRuntime rt(keyboard);
    System sys(rt);
    sys.graphics.getpalette(&sys.shell.palorigine);
    shell::start_viewer(sys);
    return Start{sys.graphics, sys.page};
  }();
  return drawn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // A thousand keys go a long way through a tree this small, and keep each
  // run short.
  size = std::min<std::size_t>(size, 1 + 1024);
  const auto& args = arguments();
  const std::string& argument = args[data[0] % args.size()];
  platform::Keyboard keyboard(script_of(data + 1, size - 1));
  platform::DosRuntime rt(keyboard, platform::DosTree{.current_drive = 'D',
                                                      .drives = {{'D', "\\DATA\\VDT"}, {'A', ""}}});
  fill(rt);
  auto sys = std::make_unique<System>(rt);
  sys->graphics = start().graphics;
  sys->page = start().page;
  shell::cremask(*sys, argument);
  shell::browse(*sys);
  const shell::ShellState& st = sys->shell;
  check(st.oucur >= 0 && st.oucur <= 24 && st.oudeb >= 0);
  const std::size_t limit = platform::kDosLimits.path - 1;
  check(st.repnomext.size() <= limit && st.nom.size() <= limit);
  for (const auto& call : rt.open_calls()) check(call.name.size() <= limit);
  check_page(sys->page);
  return 0;
}
