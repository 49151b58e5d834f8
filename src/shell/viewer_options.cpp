/*
 * Turns the viewer's command-line words into one result holding an action, a line speed, the
 * remaining arguments or an error text, and supplies the hint and help texts. Options are read
 * from the left until the first word that is not one; what follows is handed on uncounted and
 * unchecked. Nothing is printed here: the caller acts on the result.
 */
#include "shell/viewer_options.h"

#include "shell/printable.h"
#include "videotex/pacing.h"

namespace quarmel::shell {

namespace {

using Action = ViewerCommandLine::Action;

// Starts from a fresh result, so a speed read before the faulty word is not carried along with the
// error.
ViewerCommandLine usage_error(std::string message) {
  ViewerCommandLine r;
  r.action = Action::usage_error;
  r.error = std::move(message);
  return r;
}

// A lone "-" is too short to be an option: it ends the options and becomes the first argument.
bool is_option(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

ViewerCommandLine parse_viewer_options(const std::vector<std::string>& words) {
  ViewerCommandLine r;
  std::size_t i = 0;
  for (; i < words.size() && is_option(words[i]); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      // The break skips the loop's own increment, so "--" is stepped over here. With --speed 1200
      // -- -a.vdt, i goes from 2 to 3 and args holds only -a.vdt.
      ++i;
      break;
    }
    if (word == "-h" || word == "--help") {
      // Returns at once: later words are not looked at, even faulty ones.
      r.action = Action::help;
      return r;
    }
    if (word == "-V" || word == "--version") {
      r.action = Action::version;
      return r;
    }
    std::string value;
    if (word == "--speed") {
      if (i + 1 >= words.size()) return usage_error("--speed needs a value");
      // Takes the next word whatever it looks like, so in "--speed --help" the value is "--help".
      // `word` still refers to the option itself.
      value = words[++i];
    } else if (word.rfind("--speed=", 0) == 0) {
      // The prefix is 8 characters long; "--speed=" alone gives an empty value, which goes through
      // the same parse below.
      value = word.substr(8);
    } else {
      return usage_error("unknown option '" + printable(word) +
                         "' (after -- a path may start with -)");
    }
    const auto bits = videotex::parse_speed(value);
    if (!bits) {
      return usage_error("--speed takes 'max', 0, or bits a second from 300 to 1000000, not '" +
                         printable(value) + "'");
    }
    // When the option is repeated, the last value wins.
    r.speed = *bits;
  }
  // When the options use up the words, i equals their count and args is empty.
  r.args.assign(words.begin() + static_cast<long>(i), words.end());
  return r;
}

std::string viewer_usage_hint() {
  return "usage: quarmel [options] [drive][path][file]\n"
         "Try 'quarmel --help' for more.\n";
}

std::string viewer_help_text() {
  return "usage: quarmel [options] [drive][path][file]\n"
         "Shows Videotex pages in a window. Given a page, plays it and ends on the\n"
         "next key; given nothing, a folder or a mask such as *.vtx, lists the\n"
         "folder and plays each page chosen.\n"
         "\n"
         "  --speed BITS     play pages at the speed of a line of BITS bits a second,\n"
         "                   ten bits a byte: 1200, 4800, 9600, any value from 300\n"
         "                   to 1000000; 0 or max (the default) as fast as possible\n"
         "  --               the end of the options (for a path starting with -)\n"
         "  -h, --help       this text\n"
         "  -V, --version    the version\n"
         "\n"
         "Keys in the file list:\n"
         "  Up, Down, PgUp, PgDn, Home, End   move the highlight\n"
         "  Enter            open the folder, or play the page\n"
         "  Space            play the next page of the list\n"
         "  Backspace        play the previous page of the list\n"
         "  F1               colour or grey-scale palette\n"
         "  F2               edit the mask\n"
         "  F3               clear the page and reset the attributes\n"
         "  F5               line speed: max, 1200, 4800, 9600, in turn\n"
         "  Escape           leave\n"
         "While a page plays, any key stops it and the list acts on that key.\n"
         "\n"
         "In the window:\n"
         "  F4               page-only view: the page alone, as large as the window\n"
         "                   allows, and back\n"
         "  F11, Alt+Enter   full screen and back\n"
         "  mouse            click: highlight a name; double click: open it;\n"
         "                   wheel: move the highlight\n"
         "  drag and drop    a page file dropped on the window plays; a folder\n"
         "                   dropped is listed\n";
}

}  // namespace quarmel::shell
