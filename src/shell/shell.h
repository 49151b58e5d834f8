#pragma once
// The viewer shell: program entry and file mask, the application screen
// and its palettes, the file chooser and the mask entry line.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "shell/layout.h"
#include "shell/system.h"

namespace quarmel::shell {

// The whole program: `args` are the words after the program's name. Returns
// the exit status; the usage text and "Manque de mem !" go to `out`, a
// display that cannot be opened is said on `err`.
int quarmel_main(System& sys, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err);

// What the program does once its screen is drawn: plays the page the mask
// names and takes the key that stopped it or came after it; or, when no
// page of that name opens, lets the user choose pages and plays each one,
// until Escape.
void browse(System& sys);

// Turns a path, name or wildcard pattern into a complete mask in repnomext.
void cremask(System& sys, const std::string& masq);

// The application screen and its palettes.
void initgraf(System& sys);
void traceecran(System& sys);
// The viewer's start: the registers at their reset values, the graphics
// mode entered with the application screen drawn on it, and the page
// cleared.
void start_viewer(System& sys);
void dessintouche(System& sys, int x, int y, const std::string& txt);
void couleur(System& sys);
void noiretblanc(System& sys);

// Characters of 8 pixels the mask box shows.
constexpr std::size_t kMaskColumns = layout::kBoxColumns;
// Clears the mask box and shows the current mask in it, its end when it is
// too long for the box.
void show_mask(System& sys);

// Names the page being shown in the window's title ("Quarmel — NAME", the
// last part of `path`); an empty path leaves "Quarmel".
void show_title(System& sys, const std::string& path);

// The file chooser: 27 Escape, 0 a file chosen (its path in nom), -1 a
// directory opened (repnomext rewritten).
int choixfichier(System& sys);
int sort_function(const std::string& a, const std::string& b);
// The mask entry line (F2 in the chooser).
void saisiemasque(System& sys);

// A text for a box `width` characters wide: the text itself when it fits,
// else its end behind a marker showing where it was cut.
std::string fit_end(const std::string& text, std::size_t width);
// The start of a text behind which a marker shows that it was cut.
std::string fit_start(const std::string& text, std::size_t width);

}  // namespace quarmel::shell
