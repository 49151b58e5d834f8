// The 8 x 8 font against the Unicode mapping of code page 437: each code's
// glyph is the glyph the console fonts it was made from draw for that code's
// character, and text drawn with the code shows that glyph.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/font8x8.h"
#include "platform/graphics.h"

namespace quarmel::platform {
namespace {

using Glyph = std::array<std::uint8_t, 8>;

// Code page 437 as the screen shows it: the graphic symbols below 0x20 and
// at 0x7F, the code page's own characters elsewhere.
constexpr std::array<char32_t, 256> kUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The fonts the table was made from, in the order they are looked at.
constexpr const char* kFonts[] = {"/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz",
                                  "/usr/share/consolefonts/Uni2-VGA8.psf.gz"};
// Characters the fonts hold under another name.
const std::map<char32_t, char32_t> kAliases = {{0x25BA, 0x25B6}, {0x25C4, 0x25C0}};
// Codes whose glyphs are drawn by hand: the fonts lack them or show them as
// another character.
const std::set<int> kHandDrawn = {0x9E, 0xA9, 0xE0, 0xE2, 0xE3, 0xE4, 0xE5, 0xE7, 0xE8,
                                  0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0};
const std::set<int> kBlank = {0x00, 0x20, 0xFF};

// An 8 x 8 PSF1 font with its Unicode table: glyph of each character.
std::optional<std::map<char32_t, Glyph>> read_psf1(const char* path) {
  gzFile f = gzopen(path, "rb");
  if (f == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::uint8_t buf[4096];
  for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) data.insert(data.end(), buf, buf + n);
  gzclose(f);
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04 || data[3] != 8 ||
      (data[2] & 2) == 0) {
    return std::nullopt;
  }
  const std::size_t count = (data[2] & 1) != 0 ? 512 : 256;
  std::size_t pos = 4 + count * 8;
  std::map<char32_t, Glyph> glyphs;
  for (std::size_t i = 0; i < count && pos + 1 < data.size(); ++i) {
    bool sequence = false;
    for (; pos + 1 < data.size(); pos += 2) {
      const char32_t u = data[pos] | data[pos + 1] << 8;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) sequence = true;
      if (sequence) continue;
      Glyph g;
      for (std::size_t r = 0; r < 8; ++r) g[r] = data[4 + i * 8 + r];
      glyphs.emplace(u, g);
    }
    pos += 2;
  }
  return glyphs;
}

std::optional<Glyph> font_glyph(const std::vector<std::map<char32_t, Glyph>>& fonts,
                                char32_t c) {
  for (char32_t name : {c, kAliases.count(c) != 0 ? kAliases.at(c) : c}) {
    for (const auto& font : fonts) {
      if (auto it = font.find(name); it != font.end()) return it->second;
    }
  }
  return std::nullopt;
}

// The glyph outtextxy draws for a code, read back from the screen.
Glyph drawn(int code) {
  Graphics g;
  g.setcolor(15);
  g.outtextxy(8, 8, std::string(1, static_cast<char>(code)));
  Glyph out{};
  for (int r = 0; r < 8; ++r) {
    for (int x = 0; x < 8; ++x) {
      if (g.getpixel(8 + x, 8 + r) == 15) out[static_cast<std::size_t>(r)] |= 0x80 >> x;
    }
  }
  return out;
}

std::string hex(const Glyph& g) {
  std::string s;
  for (auto r : g) s += "0123456789ABCDEF"[r >> 4], s += "0123456789ABCDEF"[r & 15];
  return s;
}

TEST(FontTable, EachCodeShowsTheFontsGlyphForItsCharacter) {
  std::vector<std::map<char32_t, Glyph>> fonts;
  for (const char* path : kFonts) {
    auto font = read_psf1(path);
    if (!font) GTEST_SKIP() << path << " is missing (Debian's console-setup-linux)";
    fonts.push_back(std::move(*font));
  }
  for (int code = 0; code < 256; ++code) {
    const Glyph& ours = kFont8x8[static_cast<std::size_t>(code)];
    EXPECT_EQ(hex(drawn(code)), hex(ours)) << "code " << code;
    if (kHandDrawn.count(code) != 0) continue;
    const char32_t c = kUnicode[static_cast<std::size_t>(code)];
    if (code == 0) {
      EXPECT_EQ(ours, Glyph{});
      continue;
    }
    const auto theirs = font_glyph(fonts, c);
    ASSERT_TRUE(theirs.has_value()) << "no glyph for U+" << std::hex << std::uppercase
                                    << static_cast<unsigned>(c);
    EXPECT_EQ(hex(ours), hex(*theirs)) << "code " << std::hex << std::uppercase << code
                                       << " U+" << static_cast<unsigned>(c);
  }
}

// A font lacking a character may show it as a look-alike of another (Ω as
// ┘, ╔ as ┌, α as ß): no two codes but the blanks share a glyph.
TEST(FontTable, NoCodeBorrowsTheGlyphOfAnother) {
  std::map<Glyph, int> owner;
  for (int code = 0; code < 256; ++code) {
    if (kBlank.count(code) != 0) continue;
    const auto [it, fresh] = owner.emplace(kFont8x8[static_cast<std::size_t>(code)], code);
    EXPECT_TRUE(fresh) << std::hex << std::uppercase << "code " << code << " has the glyph of "
                       << it->second;
  }
}

}  // namespace
}  // namespace quarmel::platform
