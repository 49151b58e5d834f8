#pragma once
// The viewer's options, taken off the front of its command line before the
// one argument it takes: what they ask for, and what is left.

#include <string>
#include <vector>

namespace quarmel::shell {

struct ViewerCommandLine {
  enum class Action { run, help, version, usage_error } action = Action::run;
  int speed = 0;                  // --speed: bits a second, 0 as fast as possible
  std::vector<std::string> args;  // the words after the options
  std::string error;              // for a usage error: what is wrong
};

// Options stop at the first word that is not one, and after `--`; a word
// of its own "-" is no option. The words left keep the rules of the
// argument (none or one).
ViewerCommandLine parse_viewer_options(const std::vector<std::string>& words);

std::string viewer_help_text();
// The short text after a bad option.
std::string viewer_usage_hint();

}  // namespace quarmel::shell
