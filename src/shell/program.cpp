// The program: checks the command line, builds the mask, draws the
// application screen, then plays the file the mask names or, when no such
// file opens, lets the user choose files until Escape. Any exit from deep
// inside (a mode that cannot be entered, memory running out) comes here as
// an exception, so that the graphics mode is always left properly.

#include <new>
#include <ostream>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "shell/printable.h"
#include "shell/shell.h"

namespace quarmel::shell {

namespace {

constexpr std::size_t kPathBuffer = 80;  // 79 characters and the terminator

void usage(System& sys, std::ostream& out) {
  static constexpr const char* kLines[] = {
      "",
      "Quarmel 2.00",
      "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF",  // as wide as the line above
      "Quarmel [lecteur][chemin][fichier]",
      "",
      "ex: quarmel a:\\pages\\*.vdt",
      "    quarmel *.vtx",
  };
  for (const char* line : kLines) out << sys.runtime.console_text(line) << '\n';
  out.flush();
}

// Plays a file, its path shown as the screen writes it and cut to the box,
// its name in the window's title.
int play(System& sys, const std::string& nom) {
  // A mask is tried as a page first: it names no page in the title.
  const bool page = nom.find_first_of("*?") == std::string::npos;
  if (page) show_title(sys, nom);
  const std::string shown =
      fit_end(sys.runtime.screen_text(nom), kPathColumns);
  const int r = sys.decoder.lecfich(nom, shown);
  if (r == -1 && page) show_title(sys, std::string());  // it could not be opened
  return r;
}

void chooser_loop(System& sys) {
  for (;;) {
    const int r = choixfichier(sys);
    if (r == platform::key::Escape) return;
    // -1: a directory was opened, list it. A page of the walk that has
    // gone since the chooser looked: the folder is listed again.
    if (r == 0 && play(sys, sys.shell.nom) == -1) sys.shell.walking = false;
  }
}

void leave_graphics(System& sys) {
  if (sys.graphics.in_graphics_mode()) sys.graphics.closegraph();
}

int run(System& sys, const std::vector<std::string>& args, std::ostream& out) {
  ShellState& st = sys.shell;
  sys.graphics.getpalette(&st.palorigine);  // before the mode: an entry count of 0
  st.repnomext.reserve(kPathBuffer);
  st.nom.reserve(kPathBuffer);
  if (args.size() > 1) {
    usage(sys, out);
    return 1;
  }
  cremask(sys, args.empty() ? std::string() : args[0]);
  start_viewer(sys);
  browse(sys);
  sys.graphics.setallpalette(&st.palorigine);
  sys.graphics.closegraph();
  return 0;
}

}  // namespace

void browse(System& sys) {
  if (play(sys, sys.shell.repnomext) == -1) {
    chooser_loop(sys);
  } else {
    // A key that stopped the playback is still waiting: it ends the program.
    sys.runtime.getch();
  }
}

void show_title(System& sys, const std::string& path) {
  if (sys.host == nullptr) return;
  std::size_t cut = path.size();
  while (cut > 0 && !platform::is_separator(path[cut - 1]) && path[cut - 1] != ':') --cut;
  const std::string name = path.substr(cut);
  sys.host->set_title(name.empty() ? "Quarmel" : "Quarmel \u2014 " + name);
}

int quarmel_main(System& sys, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err) {
  try {
    return run(sys, args, out);
  } catch (const ProgramExit& e) {
    if (sys.graphics.graphresult() != platform::grOk) {
      const std::string& why = sys.graphics.error();
      err << "quarmel: " << printable(why.empty() ? "cannot enter the graphics mode" : why)
          << '\n';
    }
    leave_graphics(sys);
    return e.status;
  } catch (const std::bad_alloc&) {
    leave_graphics(sys);
    out << sys.runtime.console_text("Manque de mem !") << '\n';
    out.flush();
    return 1;
  }
}

}  // namespace quarmel::shell
