#pragma once
// The character table: the Unicode character for what the character
// generator draws for each code, in G0, in G2, as a mosaic, and for a
// letter drawn over a diacritical mark.

namespace quarmel::exporter {

constexpr char32_t kReplacementCharacter = U'\uFFFD';

// G0 code 0x20..0x7F; a space for any other.
char32_t g0_character(int code);
// G2 code 0x20..0x7F: the symbols and marks of their own, and the G0
// character for the codes drawn with the G0 glyph.
char32_t g2_character(int code);
// Mosaic pattern 0..63: bit 0 the top left block, bit 1 the top right, 2
// and 3 the middle, 4 and 5 the bottom.
char32_t mosaic_character(int pattern);
// The pattern a mosaic code 0x20..0x7F draws: 0x40..0x5F as 0x60..0x7F.
int mosaic_pattern(int code);
// `base` drawn over the mark of G2 code `accent`: the one precomposed
// character, or 0 when Unicode has none.
char32_t accented_character(int accent, char32_t base);
// The combining character of the mark of G2 code `accent`, 0 for none.
char32_t combining_mark(int accent);

}  // namespace quarmel::exporter
