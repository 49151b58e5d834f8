/*
 * Copies a text byte by byte, sending control bytes through a small hex formatter and leaving the
 * others as they are.
 */
#include "shell/printable.h"

#include <cstdio>

namespace quarmel::shell {

namespace {

void append_escaped(std::string& out, unsigned char c) {
  // Backslash, x, two digits and the terminator fill the five.
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", c);
  out += hex;
}

}  // namespace

std::string printable(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // Past the end `next` is 0, so a final C2 byte is copied as it is.
    const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
    if (c < 0x20 || c == 0x7F) {
      append_escaped(out, c);
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      // A C1 control written in UTF-8: some terminals act on it too.
      append_escaped(out, c);
      append_escaped(out, next);
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace quarmel::shell
