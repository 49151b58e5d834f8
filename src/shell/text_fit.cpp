// Fitting texts into the fixed boxes of the application screen. A box holds
// a whole number of 8-pixel characters; a text longer than that is cut and
// one marker character takes the place of what was cut: code page 437 0xAE
// («) before the end of a text, 0xAF (») after the start of one. A single
// character keeps as much of the text as possible in the box.

#include "shell/shell.h"

namespace quarmel::shell {

namespace {
constexpr char kCutBefore = '\xAE';  // «: more of the text lies to the left
constexpr char kCutAfter = '\xAF';   // »: more of the text lies to the right
}  // namespace

std::string fit_end(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width == 0) return {};
  return kCutBefore + text.substr(text.size() - (width - 1));
}

std::string fit_start(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  if (width == 0) return {};
  return text.substr(0, width - 1) + kCutAfter;
}

}  // namespace quarmel::shell
