/*
 * Asks POSIX isatty about stdout's or stderr's descriptor.
 */
#include "platform/terminal.h"

#include <unistd.h>

namespace quarmel::platform {

bool is_terminal(StandardStream stream) {
  // A closed descriptor also gives false.
  return ::isatty(stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

}  // namespace quarmel::platform
