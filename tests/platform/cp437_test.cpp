/*
 * Checks the conversions between code page 437 bytes, Unicode characters and UTF-8 strings in both
 * directions. Known pairs pin single characters down, and a sweep over the 256 codes shows that
 * each has its own character and comes back from it. The way from Unicode accepts further
 * characters that share a byte, and reports those without one as nullopt. The string conversions
 * are then checked with good and malformed UTF-8, where a substitute takes the place of what
 * cannot be converted.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace quarmel::platform {
namespace {

TEST(Cp437, CodesShowTheirGraphicCharacters) {
  struct Case {
    std::uint8_t code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x08, U'◘'}, {0x09, U'○'}, {0x0A, U'◙'},
      {0x0D, U'♪'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x20, U' '},  {0x41, U'A'},
      {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'}, {0x82, U'é'}, {0x85, U'à'},
      {0x87, U'ç'}, {0x88, U'ê'}, {0x8A, U'è'}, {0x90, U'É'}, {0x9E, U'₧'}, {0xA9, U'⌐'},
      {0xB0, U'░'}, {0xB3, U'│'}, {0xC9, U'╔'}, {0xDB, U'█'}, {0xDC, U'▄'}, {0xDF, U'▀'},
      {0xE0, U'α'}, {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'},
      {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << "code " << int{c.code};
  }
}

TEST(Cp437, EveryCodeRoundTripsAndNoTwoCodesShare) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t u = cp437_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(u).second) << "code " << code << " repeats U+" << std::hex << static_cast<std::uint32_t>(u);
    EXPECT_EQ(unicode_to_cp437(u), code) << "code " << code;
  }
}

// Several characters may lead to one byte, but the way back gives only one: both β and ß become
// 0xE1, which reads back as ß.
TEST(Cp437, ControlCharactersAndLookalikesMap) {
  EXPECT_EQ(unicode_to_cp437(U'\b'), 0x08);  // the same byte as the symbol ◘
  EXPECT_EQ(unicode_to_cp437(U'\x7F'), 0x7F);
  EXPECT_EQ(unicode_to_cp437(U'β'), 0xE1);
  EXPECT_EQ(unicode_to_cp437(U'μ'), 0xE6);
  EXPECT_EQ(unicode_to_cp437(U'€'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'œ'), std::nullopt);
  EXPECT_EQ(unicode_to_cp437(U'😀'), std::nullopt);
}

TEST(Cp437, Utf8ToCp437) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string cp437;
  };
  // A sequence cut short counts as one error: E2 82 before b gives a single ?, and the b is kept.
  // When the second byte is not allowed after the first, as in E0 80 AF, every byte gets its own
  // ?. The literal before b is split because b would otherwise be read as another hex digit.
  const Case cases[] = {
      {"ascii", "PAGE1.VDT", "PAGE1.VDT"},
      {"accents", "été à Noël", "\x82t\x82 \x85 No\x89l"},
      {"box drawing", "╔═╗▀", "\xC9\xCD\xBB\xDF"},
      {"unmappable", "a€b😀c", "a?b?c"},
      {"lone high byte", "caf\xE9", "caf?"},
      {"lone continuation", "a\x80" "b", "a?b"},
      {"truncated sequence is one stand-in", "a\xE2\x82" "b", "a?b"},
      {"truncated at the end", "ab\xF0\x9F\x98", "ab?"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"overlong three bytes", "\xE0\x80\xAF", "???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"bytes that never start UTF-8", "\xFE\xFF", "??"},
      {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437) << c.name;
  }
  EXPECT_EQ(utf8_to_cp437("x€y", '_'), "x_y");
}

TEST(Cp437, Cp437ToUtf8) {
  EXPECT_EQ(cp437_to_utf8("\x08 DATA"), "◘ DATA");
  EXPECT_EQ(cp437_to_utf8("\x82t\x82"), "été");
  EXPECT_EQ(cp437_to_utf8("\xDF\xFE\x7F"), "▀■⌂");
  std::string all;
  // The sweep starts at 1; NUL has its own case in the table for the other direction.
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(all)), all);
}

}  // namespace
}  // namespace quarmel::platform
