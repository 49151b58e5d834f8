// The design rules of the G0 font, checked on every glyph of the table, so
// that an edit of the font cannot break them unseen: the accent overlay
// needs lower case to leave rows 1 and 2 empty, the joining of graphic
// characters needs the other glyphs to keep inside their box.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "render/matrice.h"

namespace quarmel::render {
namespace {

using Rows = std::array<std::uint8_t, 10>;

Rows g0(int code) {
  static const Matrice m;
  Rows rows{};
  for (int k = 0; k < 10; ++k) rows[k] = m[(code - 32) * 10 + k];
  return rows;
}

constexpr std::uint8_t kColumns1to5 = 0x7C;

std::string name(int code) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "code 0x";
  text += kHex[(code >> 4) & 15];
  text += kHex[code & 15];
  if (code > 0x20 && code < 0x7F) text += std::string(" '") + static_cast<char>(code) + "'";
  return text;
}

bool is_in(char c, const char* set) { return std::string(set).find(c) != std::string::npos; }

// Rows first..last may hold dots, in dot columns 1..5 only; the rest is blank.
void expect_box(int code, int first, int last) {
  const Rows rows = g0(code);
  for (int k = 0; k < 10; ++k) {
    const std::uint8_t allowed = (k >= first && k <= last) ? kColumns1to5 : 0;
    EXPECT_EQ(rows[k] & ~allowed, 0) << name(code) << " has a dot outside its box on row " << k;
  }
}

int dots(const Rows& rows) {
  int n = 0;
  for (std::uint8_t r : rows) n += __builtin_popcount(r);
  return n;
}

int difference(int a, int b) {
  const Rows ra = g0(a), rb = g0(b);
  int n = 0;
  for (int k = 0; k < 10; ++k) n += __builtin_popcount(ra[k] ^ rb[k]);
  return n;
}

TEST(FontRules, CapitalsAndDigitsAreFiveBySeven) {
  for (int code = 'A'; code <= 'Z'; ++code) expect_box(code, 1, 7);
  for (int code = '0'; code <= '9'; ++code) expect_box(code, 1, 7);
  // Each uses its whole box: the top and bottom rows, the left and right columns.
  for (int code : {'A', 'B', 'E', 'H', 'M', 'O', 'W', 'Z', '0', '2', '8'}) {
    const Rows r = g0(code);
    EXPECT_NE(r[1], 0) << name(code);
    EXPECT_NE(r[7], 0) << name(code);
    std::uint8_t all = 0;
    for (std::uint8_t row : r) all |= row;
    EXPECT_EQ(all, kColumns1to5) << name(code);
  }
}

TEST(FontRules, LowerCaseLeavesTheAccentRowsEmpty) {
  for (int code = 'a'; code <= 'z'; ++code) {
    const char c = static_cast<char>(code);
    const Rows r = g0(code);
    const bool ascender = is_in(c, "bdfhklt");
    const bool descender = is_in(c, "gjpqy");
    const bool dotted = is_in(c, "ij");
    expect_box(code, ascender || dotted ? 1 : 3, descender ? 9 : 7);
    if (dotted) {
      EXPECT_EQ(__builtin_popcount(r[1]), 1) << name(code) << ": only its dot on row 1";
      EXPECT_EQ(r[2], 0) << name(code) << ": row 2 empty under the dot";
    }
    if (ascender) {
      EXPECT_NE(r[1], 0) << name(code) << ": its ascender starts on row 1";
    }
    if (descender) {
      EXPECT_NE(r[9], 0) << name(code) << ": its descender reaches row 9";
    }
    // The x-height: every body starts on row 3 and sits on row 7.
    EXPECT_NE(r[3], 0) << name(code);
    EXPECT_NE(r[7], 0) << name(code);
  }
}

TEST(FontRules, PunctuationKeepsInsideItsBox) {
  for (int code = 0x21; code <= 0x40; ++code) {
    if (code == '/' || (code >= '0' && code <= '9')) continue;
    const bool tail = code == ',' || code == ';' || code == '$';
    expect_box(code, 1, tail ? 8 : 7);
    if (tail) {
      EXPECT_NE(g0(code)[8], 0) << name(code) << ": its tail reaches row 8";
    }
  }
  expect_box('[', 1, 7);
  expect_box(']', 1, 7);
}

// As the terminal's font draws them: the full stop a single dot on the
// baseline, the hyphen on dot row 5, so that a double-height hyphen lands
// in the lower of its two cells.
TEST(FontRules, FullStopAndHyphenAsOnTheTerminal) {
  EXPECT_EQ(g0('.'), (Rows{0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0}));
  EXPECT_EQ(g0('-'), (Rows{0, 0, 0, 0, 0, 0x7C, 0, 0, 0, 0}));
}

TEST(FontRules, GraphicCharactersReachTheEdges) {
  // Each touches the cell's border where the next cell's glyph joins it.
  const auto top = [](int c) { return g0(c)[0] != 0; };
  const auto bottom = [](int c) { return g0(c)[9] != 0; };
  const auto left = [](int c) {
    for (std::uint8_t r : g0(c))
      if (r & 0x80) return true;
    return false;
  };
  const auto right = [](int c) {
    for (std::uint8_t r : g0(c))
      if (r & 0x01) return true;
    return false;
  };
  for (int c : {int{'/'}, int{'\\'}, int{'{'}, int{'}'}, 0x7F})
    EXPECT_TRUE(top(c) && bottom(c)) << name(c);
  for (int c : {int{'/'}, int{'\\'}, int{'_'}, int{'`'}, int{'~'}, 0x7F})
    EXPECT_TRUE(left(c) && right(c)) << name(c);
  EXPECT_TRUE(bottom('^') && bottom('|') && top('|'));
}

TEST(FontRules, OnlyTheSpaceIsBlankAndNoTwoGlyphsAlike) {
  std::set<Rows> seen;
  for (int code = 0x20; code <= 0x7F; ++code) {
    const Rows r = g0(code);
    EXPECT_EQ(dots(r) == 0, code == 0x20) << name(code);
    EXPECT_TRUE(seen.insert(r).second) << name(code) << " looks like an earlier glyph";
  }
}

TEST(FontRules, LookAlikesDifferClearly) {
  struct Pair {
    char a, b;
  };
  for (Pair p : {Pair{'0', 'O'}, Pair{'1', 'l'}, Pair{'1', 'I'}, Pair{'l', 'I'}, Pair{'5', 'S'},
                 Pair{'2', 'Z'}, Pair{'8', 'B'}, Pair{'o', '0'}, Pair{'i', 'l'}, Pair{'D', 'O'},
                 Pair{'Q', 'O'}, Pair{'g', 'q'}, Pair{'u', 'v'}}) {
    EXPECT_GE(difference(p.a, p.b), 3) << p.a << " and " << p.b;
  }
}

}  // namespace
}  // namespace quarmel::render
