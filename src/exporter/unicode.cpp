#include "exporter/unicode.h"

#include <string_view>

namespace quarmel::exporter {

namespace {

// G0, codes 0x20..0x7F in order, as the font draws them: ASCII but for the
// up arrow at 0x5E, the line on dot row 4 at 0x60 (a box-drawing line, as
// it joins from cell to cell), the lines in the left and right dot columns
// and on the top row at 0x7B, 0x7D and 0x7E, and the full block at 0x7F.
// The slash, the backslash, the underscore and the bar keep their meaning:
// they are drawn to the cell's edges only so that they join.
constexpr std::u32string_view kG0 =
    U" !\"#$%&'()*+,-./0123456789:;<=>?"
    U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]\u2191_"
    U"\u2500abcdefghijklmnopqrstuvwxyz\u258F|\u2595\u2594\u2588";
static_assert(kG0.size() == 96);

struct Symbol {
  int code;
  char32_t character;
};

// The G2 codes with a glyph of their own; every other G2 code is drawn
// with the G0 glyph of the same code. A mark alone is its spacing form.
constexpr Symbol kG2[] = {
    {0x23, U'\u00A3'},  // pound sign
    {0x27, U'\u00A7'},  // section sign
    {0x2C, U'\u2190'},  // arrows: left, up, right, down
    {0x2D, U'\u2191'}, {0x2E, U'\u2192'}, {0x2F, U'\u2193'},
    {0x30, U'\u00B0'},  // degree sign
    {0x31, U'\u00B1'},  // plus-minus sign
    {0x38, U'\u00F7'},  // division sign
    {0x3C, U'\u00BC'},  // fractions: one quarter, one half, three quarters
    {0x3D, U'\u00BD'}, {0x3E, U'\u00BE'},
    {0x6A, U'\u0152'},  // capital OE
    {0x7A, U'\u0153'},  // small oe
    {0x7B, U'\u00DF'},  // sharp s
    {0x41, U'`'},       // grave accent
    {0x42, U'\u00B4'},  // acute accent
    {0x43, U'^'},       // circumflex accent
    {0x48, U'\u00A8'},  // diaeresis
    {0x4B, U'\u00B8'},  // cedilla
};

struct Mark {
  int code;                  // G2
  char32_t combining;        // the combining character
  std::u32string_view base;  // letters Unicode has precomposed with it...
  std::u32string_view with;  // ...and those letters, one for one
};

constexpr Mark kMarks[] = {
    {0x41, U'\u0300', U"AEIOUYaeiouy", U"\u00C0\u00C8\u00CC\u00D2\u00D9\u1EF2\u00E0\u00E8\u00EC\u00F2\u00F9\u1EF3"},
    {0x42, U'\u0301', U"AEIOUYaeiouy", U"\u00C1\u00C9\u00CD\u00D3\u00DA\u00DD\u00E1\u00E9\u00ED\u00F3\u00FA\u00FD"},
    {0x43, U'\u0302', U"AEIOUYaeiouy", U"\u00C2\u00CA\u00CE\u00D4\u00DB\u0176\u00E2\u00EA\u00EE\u00F4\u00FB\u0177"},
    {0x48, U'\u0308', U"AEIOUYaeiouy", U"\u00C4\u00CB\u00CF\u00D6\u00DC\u0178\u00E4\u00EB\u00EF\u00F6\u00FC\u00FF"},
    {0x4B, U'\u0327', U"CcEe", U"\u00C7\u00E7\u0228\u0229"},
};

const Mark* mark_of(int accent) {
  for (const Mark& m : kMarks) {
    if (m.code == accent) return &m;
  }
  return nullptr;
}

// The sextants U+1FB00..U+1FB3B stand for the patterns 1..62 in order,
// leaving out the left half (21) and the right half (42), which the block
// elements already have.
constexpr int kLeftHalf = 0x15, kRightHalf = 0x2A, kFull = 0x3F;

}  // namespace

char32_t g0_character(int code) {
  if (code < 0x20 || code > 0x7F) return U' ';
  return kG0[static_cast<std::size_t>(code - 0x20)];
}

char32_t g2_character(int code) {
  for (const Symbol& s : kG2) {
    if (s.code == code) return s.character;
  }
  return g0_character(code);
}

char32_t mosaic_character(int pattern) {
  pattern &= kFull;
  switch (pattern) {
    case 0: return U' ';
    case kLeftHalf: return U'\u258C';
    case kRightHalf: return U'\u2590';
    case kFull: return U'\u2588';
    default: break;
  }
  const int skipped = (pattern > kLeftHalf ? 1 : 0) + (pattern > kRightHalf ? 1 : 0);
  return static_cast<char32_t>(0x1FB00 + pattern - 1 - skipped);
}

int mosaic_pattern(int code) {
  const int s = code - 0x20;
  return (s > 63 ? code - 0x40 : s) & kFull;
}

char32_t accented_character(int accent, char32_t base) {
  const Mark* m = mark_of(accent);
  if (m == nullptr) return 0;
  if (base == U' ') return g2_character(accent);  // the mark over a blank
  const auto at = m->base.find(base);
  return at == std::u32string_view::npos ? 0 : m->with[at];
}

char32_t combining_mark(int accent) {
  const Mark* m = mark_of(accent);
  return m == nullptr ? 0 : m->combining;
}

}  // namespace quarmel::exporter
