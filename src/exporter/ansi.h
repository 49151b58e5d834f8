#pragma once
// A played page for a terminal: the characters of its text with their
// colours, as `cat` shows them in a UTF-8 terminal with 24-bit colour.

#include <string>

#include "exporter/page_text.h"
#include "platform/palette.h"

namespace quarmel::exporter {

// 25 lines of 40 cells. Each cell's colours come from `palette` as SGR
// 24-bit colours, inverse video and underline as SGR 7 and 4; one SGR
// sequence stands before each cell whose attributes differ from the
// previous cell's, and each line ends with the attributes reset.
std::string page_ansi(const TextPage& cells, const platform::PaletteState& palette);

}  // namespace quarmel::exporter
