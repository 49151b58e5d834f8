// quarmel-render: plays Videotex page files headless, with the viewer's own
// interpreter and renderer, and writes each page as a picture.

#include <iostream>
#include <string>
#include <vector>

#include "batch.h"
#include "options.h"
#include "printable.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace quarmel::exporter;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedCommandLine cmd = parse_command_line(args);
  switch (cmd.action) {
    case ParsedCommandLine::Action::help:
      std::cout << help_text();
      return 0;
    case ParsedCommandLine::Action::version:
      std::cout << version_text();
      return 0;
    case ParsedCommandLine::Action::usage_error:
      std::cerr << "quarmel-render: " << quarmel::exporter::printable(cmd.error) << '\n' << usage_text();
      return 2;
    case ParsedCommandLine::Action::run:
      break;
  }
  try {
    return run_batch(cmd.options, std::cerr,
                     quarmel::platform::is_terminal(quarmel::platform::StandardStream::error));
  } catch (const std::exception& e) {
    std::cerr << "quarmel-render: " << e.what() << '\n';
    return 1;
  }
}
