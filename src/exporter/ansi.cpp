#include "exporter/ansi.h"

#include <charconv>

namespace quarmel::exporter {

namespace {

bool same_look(const TextCell& a, const TextCell& b) {
  return a.ink == b.ink && a.paper == b.paper && a.underline == b.underline &&
         a.inverse == b.inverse;
}

void append_number(std::string& out, int v) {
  char digits[12];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

void append_rgb(std::string& out, const char* which, const std::array<std::uint8_t, 3>& rgb) {
  out += which;
  for (const std::uint8_t v : rgb) {
    out += ';';
    append_number(out, v);
  }
}

// The whole look of a cell in one sequence, from the reset state. In
// inverse video the terminal swaps the two colours back to what is shown.
void append_sgr(std::string& out, const TextCell& cell, const platform::PaletteState& palette) {
  const int foreground = cell.inverse ? cell.paper : cell.ink;
  const int background = cell.inverse ? cell.ink : cell.paper;
  out += "\x1b[0;";
  append_rgb(out, "38;2", palette.rgb8(foreground));
  out += ';';
  append_rgb(out, "48;2", palette.rgb8(background));
  if (cell.underline) out += ";4";
  if (cell.inverse) out += ";7";
  out += 'm';
}

}  // namespace

std::string page_ansi(const TextPage& cells, const platform::PaletteState& palette) {
  std::string out;
  out.reserve(16 * 1024);
  for (const TextRow& row : cells) {
    const TextCell* previous = nullptr;
    for (const TextCell& cell : row) {
      if (previous == nullptr || !same_look(*previous, cell)) append_sgr(out, cell, palette);
      append_utf8(out, cell);
      previous = &cell;
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace quarmel::exporter
