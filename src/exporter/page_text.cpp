#include "exporter/page_text.h"

#include <cstdint>

#include "exporter/unicode.h"
#include "render/glyph_art.h"

namespace quarmel::exporter {

namespace {

constexpr std::uint8_t kHalves = page::kMarkRightHalf | page::kMarkUpperHalf;
constexpr int kWhite = 15, kBlack = 0;  // a cell that recorded no colour

int colour_or(std::int8_t recorded, int fallback) {
  return recorded == page::kNoColour ? fallback : recorded;
}

// A downloaded character has no meaning of its own: only a blank or a
// full pattern can be told.
char32_t drcs_character(const render::Matrice& m, std::uint8_t drcs) {
  const int bank = drcs >= 0x80 ? 2 : 1;
  const std::uint8_t* rows = m.glyph(render::Matrice::slot(bank, drcs & 0x7F));
  bool blank = true, full = true;
  for (int k = 0; k < render::kGlyphRows; ++k) {
    blank = blank && rows[k] == 0;
    full = full && rows[k] == 0xFF;
  }
  if (blank) return U' ';
  return full ? U'\u2588' : kReplacementCharacter;
}

bool is_mosaic(const page::Page& p, int x, int y) {
  return p.modg.get(x, y) == 1 && p.drcs.get(x, y) == 0;
}

// The character a cell holds by its own records, with the mark it was
// drawn over.
void glyph_of(const page::Page& p, const render::Matrice& m, int x, int y, TextCell& cell) {
  const int code = static_cast<std::uint8_t>(p.ecran.get(x, y));
  if (const std::uint8_t drcs = p.drcs.get(x, y); drcs != 0) {
    cell.character = drcs_character(m, drcs);
    return;
  }
  if (is_mosaic(p, x, y)) {
    cell.character = mosaic_character(mosaic_pattern(code));
    return;
  }
  cell.character = p.modg.get(x, y) == 2 ? g2_character(code) : g0_character(code);
  const int accent = p.marks.get(x, y) & page::kMarkAccent;
  if (accent == 0) return;
  const int mark = page::kAccents[accent - 1];
  const char32_t one = accented_character(mark, cell.character);
  if (one != 0) {
    cell.character = one;
  } else {
    cell.mark = combining_mark(mark);
  }
}

// A mosaic records the underline state for the cells after it, but is
// never drawn underlined.
bool underlined(const page::Page& p, int x, int y) {
  return p.soul.get(x, y) == 1 && !is_mosaic(p, x, y);
}

void attributes_of(const page::Page& p, int x, int y, TextCell& cell) {
  cell.paper = colour_or(p.fond.get(x, y), kBlack);
  cell.ink = colour_or(p.coul.get(x, y), kWhite);
  cell.underline = underlined(p, x, y);
  cell.inverse = (p.marks.get(x, y) & page::kMarkInverse) != 0;
}

// True when cell (x, y) holds a double-height glyph of its own, whose
// upper half the cell above may show.
bool holds_double_height(const page::Page& p, int x, int y) {
  return (p.tail.get(x, y) & 1) != 0 && (p.marks.get(x, y) & kHalves) == 0;
}

// `left` is the cell before it on the row, already told.
TextCell cell_at(const page::Page& p, const render::Matrice& m, int x, int y,
                 const TextCell& left) {
  TextCell cell;
  attributes_of(p, x, y, cell);
  const std::uint8_t marks = p.marks.get(x, y);
  if ((marks & page::kMarkRightHalf) != 0) {
    // Drawn with the left half, in its colour, its underline running
    // under both.
    cell.ink = left.ink;
    cell.underline = left.underline;
    return cell;
  }
  if ((marks & page::kMarkUpperHalf) != 0) {
    // The underline is on the lower half's bottom row only.
    cell.underline = false;
    if (holds_double_height(p, x, y + 1)) {
      TextCell below;
      glyph_of(p, m, x, y + 1, below);
      cell.character = below.character;
      cell.mark = below.mark;
      cell.ink = colour_or(p.coul.get(x, y + 1), kWhite);
    }
    return cell;
  }
  const bool shown_above = (p.tail.get(x, y) & 1) != 0 &&
                           (p.marks.get(x, y - 1) & kHalves) == page::kMarkUpperHalf;
  if (!shown_above) glyph_of(p, m, x, y, cell);
  return cell;
}

void append_code_point(std::string& out, char32_t c) {
  const auto byte = [&out](unsigned v) { out += static_cast<char>(v); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

}  // namespace

TextPage text_cells(const page::Page& page, const render::Matrice& matrice) {
  TextPage cells;
  for (int y = 0; y < kTextRows; ++y) {
    TextRow& row = cells[static_cast<std::size_t>(y)];
    TextCell border;  // column 0: nothing drawn
    for (int x = 1; x <= kTextColumns; ++x) {
      const auto i = static_cast<std::size_t>(x - 1);
      row[i] = cell_at(page, matrice, x, y, x == 1 ? border : row[i - 1]);
    }
  }
  return cells;
}

void append_utf8(std::string& out, const TextCell& cell) {
  append_code_point(out, cell.character);
  if (cell.mark != 0) append_code_point(out, cell.mark);
}

std::string page_text(const TextPage& cells) {
  std::string out;
  out.reserve(kTextRows * (kTextColumns + 1));
  for (const TextRow& row : cells) {
    const std::size_t start = out.size();
    std::size_t end = start;
    for (const TextCell& cell : row) {
      append_utf8(out, cell);
      if (cell.character != U' ' || cell.mark != 0) end = out.size();
    }
    out.resize(end);
    out += '\n';
  }
  return out;
}

}  // namespace quarmel::exporter
