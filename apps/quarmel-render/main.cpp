// quarmel-render: plays Videotex page files headless, with the viewer's own
// interpreter and renderer, and writes each page as a picture.

#include <iostream>
#include <string>
#include <vector>

#include "exporter/batch.h"
#include "exporter/options.h"
#include "exporter/printable.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
  using namespace quarmel::exporter;
  // A closed standard error would be taken by the first picture opened,
  // and the messages would land inside it.
  if (!quarmel::platform::open_standard_streams()) return 1;
  // A reader of the messages that goes away (| head) stops nothing.
  quarmel::platform::ignore_broken_pipes();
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
  quarmel::platform::install_interrupt_handler();
  try {
    return run_batch(cmd.options, std::cerr,
                     quarmel::platform::is_terminal(quarmel::platform::StandardStream::error));
  } catch (const std::exception& e) {
    std::cerr << "quarmel-render: " << printable(e.what()) << '\n';
    return 1;
  }
}
