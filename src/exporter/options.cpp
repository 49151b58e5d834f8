/*
 * Turns the words of the command line into a ParsedCommandLine in two passes. The first reads the
 * words in order and stores each option in Options, checking each value on its own as it comes.
 * The second starts once all words are read and refuses combinations that do not go together, so
 * the order of the options does not matter to it. The first error ends the parse, and errors are
 * carried as message strings, where an empty one means success. The texts for help, usage and
 * version are built at the end.
 */
#include "exporter/options.h"

#include <charconv>

#include "exporter/thumbnail.h"
#include "videotex/pacing.h"

namespace quarmel::exporter {

namespace {

using Action = ParsedCommandLine::Action;

// Starts from a fresh result, so the options read before the error are dropped and the caller sees
// defaults.
ParsedCommandLine usage_error(std::string message) {
  ParsedCommandLine r;
  r.action = Action::usage_error;
  r.error = std::move(message);
  return r;
}

// A whole decimal number in [low, high], or nothing.
std::optional<int> number_in(const std::string& text, int low, int high) {
  // from_chars skips no blanks and takes no plus sign. It stops at the first character that is no
  // digit, so "8x" is caught by ptr != end, and a number too large for int is caught by ec.
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// Splits "--name=value" into its two halves; a word without '=' has no value.
std::pair<std::string, std::optional<std::string>> split_long(const std::string& word) {
  // Only the first '=' divides: "--output=a=b" gives the value "a=b". "--scale=" gives an empty
  // value, which is not the same as none: the next word is then not taken as the value.
  const auto eq = word.find('=');
  if (word.rfind("--", 0) != 0 || eq == std::string::npos) return {word, std::nullopt};
  return {word.substr(0, eq), word.substr(eq + 1)};
}

// This list and the branches of apply_value must agree. A name only there is refused as unknown,
// and a name only here is accepted and silently ignored.
bool takes_value(const std::string& name) {
  return name == "-o" || name == "--output" || name == "-j" || name == "--jobs" ||
         name == "--area" || name == "--scale" || name == "--format" || name == "--max-size" ||
         name == "--thumbnail" || name == "--icon" || name == "--speed" || name == "--fps" ||
         name == "--blink";
}

// Applies one option that takes a value; an error message, or empty.
std::string apply_value(Options& o, const std::string& name, const std::string& value) {
  // Each branch overwrites its field, so when an option is repeated the last one counts.
  if (name == "-o" || name == "--output") {
    if (value.empty()) return "-o needs a path";
    o.output = value;
  } else if (name == "-j" || name == "--jobs") {
    // 0 is refused because Options uses it for the number of cores, which is had by leaving -j
    // out.
    const auto n = number_in(value, 1, 1024);
    if (!n) return "-j needs a number of jobs from 1 to 1024, not '" + value + "'";
    o.jobs = *n;
  } else if (name == "--max-size") {
    // Parsed as unsigned 64-bit, so a minus sign is an error. 0 is refused because in Settings it
    // stands for no limit.
    std::uint64_t n = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, n);
    if (value.empty() || ec != std::errc() || ptr != end || n == 0) {
      return "--max-size needs a number of bytes from 1 up, not '" + value + "'";
    }
    o.max_size = n;
  } else if (name == "--scale") {
    const auto n = number_in(value, 1, 8);
    if (!n) return "--scale needs a whole number from 1 to 8, not '" + value + "'";
    o.scale = *n;
  } else if (name == "--thumbnail" || name == "--icon") {
    const auto n = number_in(value, 1, kMaxThumbnail);
    if (!n) {
      return name + " needs a size in pixels from 1 to " + std::to_string(kMaxThumbnail) +
             ", not '" + value + "'";
    }
    o.thumbnail = *n;
    // Both names share one size, and the last one given also decides the shape: "--icon 64
    // --thumbnail 128" makes a plain thumbnail of 128.
    o.icon = name == "--icon";
  } else if (name == "--speed") {
    const auto bits = videotex::parse_speed(value);
    if (!bits || *bits == 0) {
      return "--speed needs bits a second from 300 to 1000000, not '" + value + "'";
    }
    o.animation.bits = *bits;
  } else if (name == "--fps") {
    // At most 50: a frame shows for whole hundredths of a second, and
    // browsers slow down frames shorter than two.
    const auto n = number_in(value, 1, 50);
    if (!n) {
      return "--fps needs a whole number of frames a second from 1 to 50, not '" + value + "'";
    }
    o.animation.fps = *n;
  } else if (name == "--blink") {
    if (value != "visible" && value != "hidden") {
      return "--blink is 'visible' or 'hidden', not '" + value + "'";
    }
    o.blink_hidden = value == "hidden";
  } else if (name == "--area") {
    if (value == "page") {
      o.area = Area::page;
    } else if (value == "screen") {
      o.area = Area::screen;
    } else {
      return "--area is 'page' or 'screen', not '" + value + "'";
    }
  } else if (name == "--format") {
    // gif is not offered here; check_animation sets it for --animate.
    if (value == "png") {
      o.format = Format::png;
    } else if (value == "json") {
      o.format = Format::json;
    } else if (value == "text") {
      o.format = Format::text;
    } else if (value == "ansi") {
      o.format = Format::ansi;
    } else {
      return "--format is 'png', 'json', 'text' or 'ansi', not '" + value + "'";
    }
  }
  return {};
}

// Applies one option without a value; false when it is no such option.
bool apply_flag(Options& o, const std::string& name) {
  if (name == "--grey" || name == "--gray") {
    o.grey = true;
  } else if (name == "--continue") {
    o.continued = true;
  } else if (name == "--animate") {
    o.animate = true;
  } else if (name == "-q" || name == "--quiet") {
    o.quiet = true;
  } else {
    return false;
  }
  return true;
}

// --animate makes GIF pictures, and --speed and --fps belong to it.
std::string check_animation(Options& o, bool paced) {
  // paced is passed in because the plan alone cannot tell a default from a value that was typed.
  // --speed without --animate is refused even when it repeats the default.
  if (!o.animate) return paced ? "--speed and --fps apply to --animate only" : std::string();
  if (o.format != Format::png) return "--animate writes GIF pictures: --format does not apply";
  if (o.thumbnail > 0) return "--animate writes GIF pictures: --thumbnail and --icon do not apply";
  // Set only after the test above, which takes anything but png as a --format that was given. An
  // explicit "--format png" passes as if it were left out.
  o.format = Format::gif;
  return {};
}

}  // namespace

// Help and version return as soon as they are met, so later words and the checks on combinations
// are not looked at: "--help --bogus" shows the help, while "--bogus --help" is an error.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
  ParsedCommandLine r;
  bool paced = false;  // --speed or --fps given
  Options& o = r.options;
  bool only_inputs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A lone "-" and an empty word count as inputs; testing for empty first keeps word[0]
    // meaningful.
    if (only_inputs || word == "-" || word.empty() || word[0] != '-') {
      o.inputs.push_back(word);
      continue;
    }
    // Everything after "--" is an input, which lets a page whose name starts with '-' be given.
    if (word == "--") {
      only_inputs = true;
      continue;
    }
    if (word == "-h" || word == "--help") {
      r.action = Action::help;
      return r;
    }
    if (word == "-V" || word == "--version") {
      r.action = Action::version;
      return r;
    }
    auto [name, value] = split_long(word);
    // Short options may carry their value glued on: -j8, -oOUT.
    if (!value && word.size() > 2 && word[1] != '-' && takes_value(word.substr(0, 2))) {
      // "-j8" becomes "-j" and "8", while "-o=x" gives the path "=x", since '=' is split off long
      // options only. Flags cannot be run together: "-qh" stays whole and is unknown.
      name = word.substr(0, 2);
      value = word.substr(2);
    }
    if (takes_value(name)) {
      if (!value) {
        if (i + 1 >= args.size()) return usage_error(name + " needs a value");
        // The next word is taken whatever it looks like, which is how "-o -" works; "-j --help"
        // therefore fails as a bad number. Advancing i keeps the loop from reading the value again
        // as a word.
        value = args[++i];
      }
      paced = paced || name == "--speed" || name == "--fps";
      std::string error = apply_value(o, name, *value);
      if (!error.empty()) return usage_error(error);
    } else if (value || !apply_flag(o, name)) {
      return usage_error("unknown option '" + word + "'");
    }
  }
  if (o.inputs.empty()) return usage_error("no page file or directory given");
  if (o.thumbnail > 0) {
    // A picture of a size of its own, of the page area, in RGB.
    const std::string what = o.icon ? "--icon" : "--thumbnail";
    // These tests compare with the defaults, so "--area page" or "--scale 1" beside --icon passes
    // unnoticed.
    if (o.area != Area::page) {
      return usage_error(what + " shows the page area: --area does not apply");
    }
    if (o.scale != 1) return usage_error(what + " has a size of its own: --scale does not apply");
    if (o.format != Format::png) {
      return usage_error(what + " writes a PNG picture: --format does not apply");
    }
  }
  // An output that was not given compares unequal to "-", so this applies only when -o was used.
  if (o.output == "-" && o.inputs.size() != 1) {
    return usage_error("-o - writes one page to standard output: give one page file, not " +
                       std::to_string(o.inputs.size()));
  }
  if (std::string error = check_animation(o, paced); !error.empty()) return usage_error(error);
  // Jobs of 0, the default, pass as well as 1, so whoever runs the jobs must not read 0 as many
  // cores when continued is set.
  if (o.continued && o.jobs > 1) {
    return usage_error("--continue plays the files in order on one system: -j does not apply");
  }
  return r;
}

std::string usage_text() {
  return "usage: quarmel-render [options] FILE|DIR...\n"
         "Try 'quarmel-render --help' for more.\n";
}

// The ranges and defaults are written out here by hand. A change to a bound in apply_value, or to
// kDefaultMaxSize, has to be repeated in this text.
std::string help_text() {
  return "usage: quarmel-render [options] FILE|DIR...\n"
         "Plays Videotex page files headless and writes each as a picture.\n"
         "A directory stands for every page file below it (hidden files and\n"
         "earlier pictures left out). The picture of NAME is NAME.png.\n"
         "\n"
         "  -o PATH          one input file: the output file; otherwise a directory\n"
         "                   (created if needed) holding the pictures, directories\n"
         "                   in the same relative layout (always one when PATH ends\n"
         "                   with /). Default: next to each page\n"
         "  -o -             one input file: write it to standard output\n"
         "  --area page      the page and its status row, 320 x 250 (default)\n"
         "  --area screen    the whole 640 x 480 screen with the frame and path\n"
         "  --scale N        enlarge by N whole pixels, 1 to 8 (default 1)\n"
         "  --grey           the grey-scale palette\n"
         "  --blink hidden   blinking characters in their hidden phase; 'visible',\n"
         "                   the default, shows them\n"
         "  --format json    write the page model after the page as NAME.json\n"
         "  --format text    write what each cell shows as UTF-8 text, NAME.txt\n"
         "  --format ansi    the same text in colour for a terminal, NAME.ans\n"
         "  --thumbnail SIZE the page area, enlarged by whole pixels and then averaged\n"
         "                   down so that its largest side is SIZE (1 to 4096), as\n"
         "                   an RGB picture: for file managers' thumbnails\n"
         "  --icon SIZE      the same, centred on a transparent SIZE x SIZE square\n"
         "  --animate        write NAME.gif, the page drawing itself at the speed of\n"
         "                   its line, then the finished page for 3 s, looping\n"
         "  --speed BITS     the line for --animate, 300 to 1000000 bits a second,\n"
         "                   ten bits a byte (default 1200)\n"
         "  --fps N          frames a second of line time, 1 to 50 (default 10)\n"
         "  --continue       play the files one after another on one system, as the\n"
         "                   viewer does, without resetting the page between them\n"
         "  -j N             N pages at a time (default: the number of cores)\n"
         "  --max-size BYTES a file longer than this is no page (default 16 MiB)\n"
         "  -q, --quiet      no progress line and no summary\n"
         "  -h, --help       this text\n"
         "  -V, --version    the version\n"
         "\n"
         "Exit status: 0 all written, 1 some page failed, 2 bad usage.\n";
}

// The first literal is made a std::string because two plain literals cannot be joined with +.
std::string version_text() { return std::string("quarmel-render ") + QUARMEL_VERSION + "\n"; }

}  // namespace quarmel::exporter
