// The character table against what Unicode calls each thing the character
// generator draws: every G0 code, every G2 code, every mark with every
// vowel, all 64 mosaic patterns.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "exporter/unicode.h"
#include "render/font_g0.h"
#include "render/matrice.h"

namespace quarmel::exporter {
namespace {

std::string hex(int code) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", code);
  return text;
}

// G0 as a code chart, one row of 16 codes per line from 0x20.
constexpr const char32_t* kG0Chart[] = {
    U" !\"#$%&'()*+,-./",
    U"0123456789:;<=>?",
    U"@ABCDEFGHIJKLMNO",
    U"PQRSTUVWXYZ[\\]↑_",
    U"─abcdefghijklmno",
    U"pqrstuvwxyz▏|▕▔█",
};

TEST(CharacterTable, EveryG0Code) {
  for (int code = 0x20; code <= 0x7F; ++code) {
    EXPECT_EQ(g0_character(code), kG0Chart[(code - 0x20) / 16][(code - 0x20) % 16]) << hex(code);
  }
  EXPECT_EQ(g0_character(0), U' ');  // a cell nothing was drawn in
  EXPECT_EQ(g0_character(0x80), U' ');
}

// The G0 characters that are not ASCII stand for shapes: each is checked
// against the glyph the font draws for its code.
TEST(CharacterTable, G0ShapesAreWhatTheFontDraws) {
  using Rows = render::GlyphRows;
  const auto only_row = [](int k) {
    return [k](const Rows& r) {
      for (int i = 0; i < 10; ++i) {
        if (r[static_cast<std::size_t>(i)] != (i == k ? 0xFF : 0)) return false;
      }
      return true;
    };
  };
  // Every row the same: one dot column, or all of them.
  const auto only_column = [](unsigned bit) {
    return [bit](const Rows& r) {
      for (auto v : r) {
        if (v != bit) return false;
      }
      return true;
    };
  };
  const struct {
    char32_t character;
    std::function<bool(const Rows&)> draws;
  } kShapes[] = {
      {U'█', only_column(0xFF)},
      {U'▔', only_row(0)},
      {U'─', only_row(4)},
      {U'_', only_row(9)},
      {U'▏', only_column(0x80)},
      {U'|', only_column(0x10)},
      {U'▕', only_column(0x01)},
  };
  const auto& font = render::g0_font();
  for (const auto& shape : kShapes) {
    SCOPED_TRACE(std::to_string(static_cast<unsigned>(shape.character)));
    int found = -1;
    for (int code = 0x20; code <= 0x7F; ++code) {
      if (g0_character(code) == shape.character) found = code;
    }
    ASSERT_NE(found, -1);
    EXPECT_TRUE(shape.draws(font[static_cast<std::size_t>(found - 0x20)])) << hex(found);
  }
}

TEST(CharacterTable, EveryG2Code) {
  const struct {
    int code;
    char32_t character;
  } kSymbols[] = {
      {0x23, U'£'}, {0x27, U'§'}, {0x2C, U'←'}, {0x2D, U'↑'}, {0x2E, U'→'},
      {0x2F, U'↓'}, {0x30, U'°'}, {0x31, U'±'}, {0x38, U'÷'}, {0x3C, U'¼'},
      {0x3D, U'½'}, {0x3E, U'¾'}, {0x6A, U'Œ'}, {0x7A, U'œ'}, {0x7B, U'ß'},
      {0x41, U'`'}, {0x42, U'´'}, {0x43, U'^'}, {0x48, U'¨'}, {0x4B, U'¸'},
  };
  for (int code = 0x20; code <= 0x7F; ++code) {
    char32_t want = g0_character(code);  // drawn with the G0 glyph
    for (const auto& s : kSymbols) {
      if (s.code == code) want = s.character;
    }
    EXPECT_EQ(g2_character(code), want) << hex(code);
    // A glyph of its own is a symbol of its own. The cedilla is one ahead
    // of the font, which draws a K for it.
    if (code != 0x4B) {
      EXPECT_EQ(render::Matrice::g2_slot(code).has_value(), want != g0_character(code)) << hex(code);
    }
  }
}

TEST(CharacterTable, EveryMarkWithEveryVowel) {
  const std::u32string vowels = U"AEIOUYaeiouy";
  const struct {
    int mark;
    std::u32string letters;  // the vowels with it, 0 where Unicode has none
    char32_t combining;
  } kMarks[] = {
      {0x41, U"ÀÈÌÒÙỲàèìòùỳ", U'\u0300'},
      {0x42, U"ÁÉÍÓÚÝáéíóúý", U'\u0301'},
      {0x43, U"ÂÊÎÔÛŶâêîôûŷ", U'\u0302'},
      {0x48, U"ÄËÏÖÜŸäëïöüÿ", U'\u0308'},
      {0x4B, std::u32string(U"\0Ȩ\0\0\0\0\0ȩ\0\0\0\0", 12), U'\u0327'},
  };
  for (const auto& m : kMarks) {
    SCOPED_TRACE(hex(m.mark));
    for (std::size_t i = 0; i < vowels.size(); ++i) {
      EXPECT_EQ(accented_character(m.mark, vowels[i]), m.letters[i]) << i;
    }
    EXPECT_EQ(combining_mark(m.mark), m.combining);
    EXPECT_EQ(accented_character(m.mark, U' '), g2_character(m.mark)) << "a mark alone";
    EXPECT_EQ(accented_character(m.mark, U'K'), 0u);
  }
  EXPECT_EQ(accented_character(0x4B, U'c'), U'ç');
  EXPECT_EQ(accented_character(0x4B, U'C'), U'Ç');
  EXPECT_EQ(accented_character(0x44, U'e'), 0u) << "0x44 is no mark";
  EXPECT_EQ(combining_mark(0x44), 0u);
}

// Unicode has the sextants in the order of their patterns, bit 0 the top
// left: the 60 that the block elements leave out are U+1FB00..U+1FB3B in
// that order, which pins each one down.
TEST(CharacterTable, AllMosaicPatterns) {
  EXPECT_EQ(mosaic_character(0), U' ');
  EXPECT_EQ(mosaic_character(0x15), U'▌');  // left column
  EXPECT_EQ(mosaic_character(0x2A), U'▐');  // right column
  EXPECT_EQ(mosaic_character(0x3F), U'█');
  EXPECT_EQ(mosaic_character(0x01), U'\U0001FB00');  // sextant-1
  EXPECT_EQ(mosaic_character(0x14), U'\U0001FB13');  // sextant-35
  EXPECT_EQ(mosaic_character(0x16), U'\U0001FB14');  // sextant-235
  EXPECT_EQ(mosaic_character(0x3E), U'\U0001FB3B');  // sextant-23456
  char32_t previous = 0x1FAFF;
  for (int pattern = 1; pattern < 63; ++pattern) {
    if (pattern == 0x15 || pattern == 0x2A) continue;
    EXPECT_EQ(mosaic_character(pattern), previous + 1) << pattern;
    previous = mosaic_character(pattern);
  }
  EXPECT_EQ(previous, U'\U0001FB3B');
}

TEST(CharacterTable, MosaicCodesAndTheirPatterns) {
  for (int code = 0x20; code <= 0x7F; ++code) {
    const int want = (code & 0x1F) | (code >= 0x40 ? 0x20 : 0);
    EXPECT_EQ(mosaic_pattern(code), want) << hex(code);
  }
}

}  // namespace
}  // namespace quarmel::exporter
