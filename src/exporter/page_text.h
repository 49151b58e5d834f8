#pragma once
// A played page told as text: what each of the 41 x 25 cells shows (the
// status row first, then rows 1..24, columns 1..40), read from the page
// model, and the page as UTF-8 lines.

#include <array>
#include <string>

#include "page/page.h"
#include "render/matrice.h"

namespace quarmel::exporter {

constexpr int kTextRows = 25;
constexpr int kTextColumns = 40;

struct TextCell {
  char32_t character = U' ';
  char32_t mark = 0;  // a combining mark after it, when no letter has both
  // Colour numbers as shown: the dots, and the cell around them.
  int ink = 15;
  int paper = 0;
  bool underline = false;
  bool inverse = false;  // drawn in inverse video: ink and paper were swapped
  bool operator==(const TextCell&) const = default;
};

using TextRow = std::array<TextCell, kTextColumns>;
using TextPage = std::array<TextRow, kTextRows>;

// What each cell shows. The right half and the lower half of a double
// size are spaces, the character being in the upper left cell it covers.
TextPage text_cells(const page::Page& page, const render::Matrice& matrice);

// One cell's characters in UTF-8, appended to `out`.
void append_utf8(std::string& out, const TextCell& cell);

// 25 lines of UTF-8, trailing blanks cut, each ended by '\n'.
std::string page_text(const TextPage& cells);

}  // namespace quarmel::exporter
