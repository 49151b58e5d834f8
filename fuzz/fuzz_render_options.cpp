// Parses arbitrary command lines of quarmel-render: the input is split at
// its zero bytes into words. Whatever the words, these must hold:
//   - a run has inputs, a scale of 1..8, a number of jobs of 0..1024, and
//     never --continue with more than one job;
//   - a usage error says why;
//   - a run's options, written back as a command line in the long forms,
//     parse to the same options;
//   - help and version are asked only by one of their own words.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exporter/options.h"

namespace {

using namespace quarmel::exporter;
using Action = ParsedCommandLine::Action;

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> words_of(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  if (size == 0) words.clear();
  return words;
}

// The options as a command line in the long forms.
std::vector<std::string> command_line(const Options& o) {
  std::vector<std::string> w;
  w.push_back(o.area == Area::page ? "--area=page" : "--area=screen");
  switch (o.format) {
    case Format::png: w.push_back("--format=png"); break;
    case Format::json: w.push_back("--format=json"); break;
    case Format::text: w.push_back("--format=text"); break;
    case Format::ansi: w.push_back("--format=ansi"); break;
    case Format::gif:
      w.push_back("--animate");
      w.push_back("--speed=" + std::to_string(o.animation.bits));
      w.push_back("--fps=" + std::to_string(o.animation.fps));
      break;
  }
  w.push_back("--scale=" + std::to_string(o.scale));
  if (o.grey) w.push_back("--grey");
  if (o.continued) w.push_back("--continue");
  if (o.quiet) w.push_back("--quiet");
  if (o.jobs != 0) w.push_back("--jobs=" + std::to_string(o.jobs));
  w.push_back("--max-size=" + std::to_string(o.max_size));
  if (o.thumbnail != 0) {
    w.push_back((o.icon ? "--icon=" : "--thumbnail=") + std::to_string(o.thumbnail));
  }
  if (o.output) {
    w.push_back("--output");
    w.push_back(*o.output);
  }
  w.push_back("--");
  w.insert(w.end(), o.inputs.begin(), o.inputs.end());
  return w;
}

bool same(const Options& a, const Options& b) {
  return a.area == b.area && a.format == b.format && a.scale == b.scale && a.grey == b.grey &&
         a.continued == b.continued && a.quiet == b.quiet && a.jobs == b.jobs &&
         a.max_size == b.max_size && a.output == b.output && a.inputs == b.inputs &&
         a.thumbnail == b.thumbnail && a.icon == b.icon && a.animate == b.animate &&
         a.animation.bits == b.animation.bits && a.animation.fps == b.animation.fps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> words = words_of(data, size);
  const ParsedCommandLine r = parse_command_line(words);
  switch (r.action) {
    case Action::run: {
      const Options& o = r.options;
      check(!o.inputs.empty());
      check(o.scale >= 1 && o.scale <= 8);
      check(o.jobs >= 0 && o.jobs <= 1024);
      check(!(o.continued && o.jobs > 1));
      check(!o.output || !o.output->empty());
      const ParsedCommandLine again = parse_command_line(command_line(o));
      check(again.action == Action::run && same(again.options, o));
      break;
    }
    case Action::usage_error:
      check(!r.error.empty());
      break;
    case Action::help:
    case Action::version: {
      bool found = false;
      for (const std::string& w : words) {
        if (w == "-h" || w == "--help" || w == "-V" || w == "--version") found = true;
      }
      check(found);
      break;
    }
  }
  return 0;
}
