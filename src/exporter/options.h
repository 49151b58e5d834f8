#pragma once
// The command line of quarmel-render: what to export, how, and where.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exporter/animation.h"

namespace quarmel::exporter {

enum class Area { page, screen };
enum class Format { png, json, text, ansi, gif };

// What playing and taking one page needs; an exporting worker is made
// from it.
struct Settings {
  Area area = Area::page;
  Format format = Format::png;
  int scale = 1;           // whole pixels, 1..8
  bool grey = false;       // the grey-scale palette
  bool blink_hidden = false;  // --blink hidden: blinking characters in their hidden phase
  bool continued = false;  // --continue: one system for all files, in order, never reset
  std::uint64_t max_size = 0;  // the most bytes a page may have; 0: any
  int thumbnail = 0;  // --thumbnail / --icon SIZE: fit the page area in SIZE pixels, in RGB
  bool icon = false;  // --icon: centred on a transparent SIZE x SIZE square
  // --animate (format gif): the page drawing at --speed bits a second, a
  // frame every 1 / --fps s of line time.
  FramePlan animation{};
};

// The whole command line: the settings of each page, and the run's own.
struct Options : Settings {
  // --max-size: a file with more bytes is no page file and is not played
  // to its end (a pseudo-file can be endless).
  static constexpr std::uint64_t kDefaultMaxSize = std::uint64_t{16} << 20;
  Options() { max_size = kDefaultMaxSize; }

  bool quiet = false;
  int jobs = 0;                       // 0: the number of cores
  std::optional<std::string> output;  // -o PATH; "-" standard output
  std::vector<std::string> inputs;
  bool animate = false;
};

// What the command line asks for: a run, the help or the version text, or
// a usage error (its message in `error`).
struct ParsedCommandLine {
  enum class Action { run, help, version, usage_error } action = Action::run;
  Options options;
  std::string error;
};

ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

// The usage text --help prints, and the short one after a usage error.
std::string help_text();
std::string usage_text();
std::string version_text();

}  // namespace quarmel::exporter
