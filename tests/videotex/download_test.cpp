// Character pattern downloads: decoding of the 6-bit stream into rows, the
// codes the patterns go to, how a download ends and what it hands back to
// the dispatch, and the redraw of the cells that show a redefined code.

#include <gtest/gtest.h>

#include <array>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

using Rows = std::array<int, 10>;

Rows slot(Terminal& t, int bank, int code) {
  Rows rows{};
  for (int r = 0; r < 10; ++r) rows[r] = t.matrice()[bank * 960 + (code - 32) * 10 + r];
  return rows;
}

constexpr Rows kBlank{};
constexpr Rows kFull{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// US 0x23 code and the byte after it that is not examined.
std::string start(int code) { return bytes({0x1F, 0x23, code, 0x40}); }
const std::string kFullPattern(14, 0x7F);
// Rows 81 42 24 18 00 FF 0F F0 3C 01. Bits 7 and 6 of the bytes and the
// four last bits are not dots: some of them are set here.
const std::string kMixedPattern = bytes(
    {0xA0, 0x14, 0xC8, 0x64, 0x46, 0x40, 0x43, 0x7F, 0x43, 0x7F, 0x40, 0x7C, 0x40, 0x5F});
constexpr Rows kMixedRows{0x81, 0x42, 0x24, 0x18, 0x00, 0xFF, 0x0F, 0xF0, 0x3C, 0x01};
// Rows AA 55 AA 55 ...: a checkerboard.
const std::string kCheckerPattern = bytes(
    {0x6A, 0x65, 0x56, 0x6A, 0x55, 0x5A, 0x69, 0x55, 0x6A, 0x65, 0x56, 0x6A, 0x55, 0x50});
const std::string kEnd = std::string(1, '\0');  // ends a download, then ignored
const std::string kDesignateG1 = bytes({0x1F, 0x23, 0x20, 0x20, 0x20, 0x43, 0x49});

TEST(Download, DecodesSixDotsPerByteRowByRow) {
  Terminal t;
  t.play(start(0x41) + kMixedPattern + kEnd);
  EXPECT_EQ(slot(t, 1, 0x41), kMixedRows);
  EXPECT_EQ(slot(t, 2, 0x41), kBlank);
}

TEST(Download, FourteenFullBytesThenUsStartsANewSequence) {
  Terminal t;
  t.play(start(0x41) + kFullPattern + bytes({0x1F, 0x45, 0x4A}));
  EXPECT_EQ(slot(t, 1, 0x41), kFull);
  EXPECT_EQ(slot(t, 1, 0x42), kBlank);
  EXPECT_EQ(t.cursor(), "(10,5)");  // the final US addressed the cursor
}

TEST(Download, EarlyEndsAndConsecutiveCodes) {
  Terminal t;
  // Codes 0x41..0x44 full first, so that blank patterns show they were stored.
  t.play(start(0x41) + kFullPattern + "\x30" + kFullPattern + "\x30" + kFullPattern + "\x30" +
         kFullPattern + kEnd);
  for (int code = 0x41; code <= 0x44; ++code) ASSERT_EQ(slot(t, 1, code), kFull) << code;
  // 0x7F 0x70 then 0x30: a top row; 0x30 at once: blank; US at once: blank too.
  t.play(start(0x41) + bytes({0x7F, 0x70, 0x30, 0x30, 0x1F, 0x41, 0x41}));
  EXPECT_EQ(slot(t, 1, 0x41), (Rows{0xFF}));
  EXPECT_EQ(slot(t, 1, 0x42), kBlank);
  EXPECT_EQ(slot(t, 1, 0x43), kBlank);
  EXPECT_EQ(slot(t, 1, 0x44), kFull);
  EXPECT_EQ(t.page().premtel, 0x43);
  EXPECT_EQ(t.cursor(), "(1,1)");
}

TEST(Download, TheDesignatedBankIsFilled) {
  Terminal t;
  t.play(kDesignateG1 + start(0x50) + kMixedPattern + kEnd);
  EXPECT_EQ(slot(t, 2, 0x50), kMixedRows);
  EXPECT_EQ(slot(t, 1, 0x50), kBlank);
}

TEST(Download, TheStreamEndingInsideAPatternSetsTheMissingDots) {
  Terminal t;
  t.play(start(0x41) + "\x40");
  EXPECT_EQ(slot(t, 1, 0x41), (Rows{0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(slot(t, 1, 0x42), kBlank);
}

TEST(Download, TheByteAfterAPatternIsDispatchedAsIfAlone) {
  struct Case {
    const char* name;
    std::string after;
    int coulcar;
    std::string row1;
  } cases[] = {
      {"an escape sequence", "\x1b\x41", 4, std::string(40, '.')},
      {"a letter, at the cursor the download left alone", "Z", 15, "Z" + std::string(39, '.')},
      {"a repetition of the last letter", "\x12\x42", 15, "ZZZ" + std::string(37, '.')},
      {"a form feed", "\x0c", 15, std::string(40, '.')},
  };
  for (const auto& c : cases) {
    Terminal t;
    const std::string before = c.after[0] == 0x12 ? "Z" : "";
    t.play(before + start(0x41) + kFullPattern + c.after);
    EXPECT_EQ(slot(t, 1, 0x41), kFull) << c.name;
    EXPECT_EQ(t.page().coulcar, c.coulcar) << c.name;
    EXPECT_EQ(t.row(1), c.row1) << c.name;
  }
}

TEST(Download, OnlyCodes21To7EAreStored) {
  Terminal t;
  const std::array<std::uint8_t, render::kMatriceSize> before = t.matrice().bytes();
  // 300 empty patterns from 0x21: the code runs past 0x7E, through the
  // negative values and 0, and round to 0x4C; the 301st pattern, for 0x4D,
  // is full.
  t.play(start(0x21) + std::string(300, 0x30) + kFullPattern + kEnd);
  EXPECT_EQ(t.page().premtel, 0x4D);
  const auto& after = t.matrice().bytes();
  for (int i = 0; i < render::kMatriceSize; ++i) {
    const int bank = i / 960, code = (i % 960) / 10 + 32;
    const bool written = (bank == 1) && code >= 0x21 && code <= 0x7E;
    if (!written) {
      ASSERT_EQ(after[i], before[i]) << "offset " << i;
    }
  }
  EXPECT_EQ(slot(t, 1, 0x4D), kFull);
  EXPECT_EQ(slot(t, 1, 0x4E), kBlank);
  EXPECT_EQ(slot(t, 1, 0x7F), kFull);  // the start content of 0x7F stays
  EXPECT_EQ(slot(t, 1, 0x20), kBlank);
}

TEST(Download, CodesPast7EDoNotRedrawPlainCells) {
  // A page of letters and mosaics: cells that show no downloaded character
  // record drcs 0, which a wrapped code + 128 would match.
  Terminal t;
  t.play(at(1, 0) + "status" + at(1, 1) + "\x1b\x41Hello\x0e\x1b\x54\x7f\x35\x0f" + at(30, 24) +
         "end");
  const page::Page before = t.page();
  const platform::Framebuffer screen = t.graphics().framebuffer();
  t.play(start(0x7E) + std::string(200, 0x30) + kFullPattern + kEnd);
  for (int y = 0; y < page::kRows; ++y) {
    for (int x = 0; x < page::kColumns; ++x) {
      ASSERT_EQ(t.cell(x, y), (Cell{before.ecran.get(x, y), before.drcs.get(x, y),
                                    before.fond.get(x, y), before.coul.get(x, y),
                                    before.soul.get(x, y), before.modg.get(x, y),
                                    before.tail.get(x, y)}))
          << x << "," << y;
    }
  }
  EXPECT_EQ(t.graphics().framebuffer(), screen);
}

// A G'0 'A' at column 5 of row 5, red on green, double size, underlined.
std::string g0_drcs_cell() {
  return "\x1b\x28\x20\x42" + at(4, 5) + "\x1b\x41\x1b\x52\x1b\x5a \x1b\x4f" "A";
}

TEST(Redraw, ARedefinedCodeIsRedrawnAtNormalSizeInItsRecordedColours) {
  Terminal t;
  t.play(g0_drcs_cell());
  ASSERT_EQ(t.cell(5, 5), (Cell{0x41, 0x41, 2, 4, 1, 0, 3}));
  ASSERT_EQ(t.cell_pixels(5, 5), solid('2').replace(81, 8, "44444444"));
  const std::string right = t.cell_pixels(6, 5), above = t.cell_pixels(5, 4),
                    corner = t.cell_pixels(6, 4);
  t.play(start(0x41) + kCheckerPattern + kEnd);
  EXPECT_EQ(t.cell(5, 5), (Cell{0x41, 0x41, 2, 4, 0, 0, 0}));
  EXPECT_EQ(t.cell_pixels(5, 5),
            "42424242/24242424/42424242/24242424/42424242/"
            "24242424/42424242/24242424/42424242/24242424");
  // The cells the double size covered keep their pixels.
  EXPECT_EQ(t.cell_pixels(6, 5), right);
  EXPECT_EQ(t.cell_pixels(5, 4), above);
  EXPECT_EQ(t.cell_pixels(6, 4), corner);
  // The download leaves the cursor and the attributes as they were.
  EXPECT_EQ(t.registers("cursor hauteur largeur coulcar fondaffiche queljeu0 mode"),
            "cursor (7,5) hauteur 1 largeur 1 coulcar 4 fondaffiche 2 queljeu0 1 mode 0");
}

TEST(Redraw, PutsBackEveryRegisterButTheAccentFlag) {
  // After the G'0 cell: an underlined zone, inverse video, double height,
  // a waiting background, and a G2 grave accent, which sets acc.
  const char* kAll =
      "cursor coulcar coulfon fondaffiche soulaffiche invers souligne largeur hauteur mode "
      "queljeu0 queljeu1 derncar jeudrcs attente defilement";
  Terminal t;
  t.play(g0_drcs_cell() + at(10, 10) + "\x1b\x5a \x1b\x5d\x1b\x4d\x1b\x44\x1b\x55\x19\x41");
  ASSERT_EQ(t.registers("acc soulaffiche"), "acc 1 soulaffiche 1");
  const std::string before = t.registers(kAll);
  t.play(start(0x41) + kCheckerPattern + kEnd);
  ASSERT_EQ(t.cell(5, 5), (Cell{0x41, 0x41, 2, 4, 0, 0, 0})) << "the cell was redrawn";
  EXPECT_EQ(t.registers(kAll), before);
  EXPECT_EQ(t.registers("acc"), "acc 0") << "the redrawn glyph is no accent";
}

TEST(Redraw, BothBanksAreRedrawnWhicheverWasLoaded) {
  Terminal t;
  // Code 0x41 of G'0 at (5,5) and of G'1 (mosaic mode) at (10,8) in cyan on
  // a blue background.
  t.play(g0_drcs_cell() + at(10, 8) + "\x1b\x29\x20\x43\x0e\x1b\x46\x1b\x54" "A");
  ASSERT_EQ(t.cell(10, 8), (Cell{0x41, 0xC1, 1, 3, 0, 1, 0}));
  const std::string g0_cell = t.cell_pixels(5, 5);
  // Loading 0x41 into bank 2 redraws the G'1 cell with the new pattern and
  // the G'0 cell with its own, unchanged one (now at normal size).
  t.play(kDesignateG1 + start(0x41) + kCheckerPattern + kEnd);
  EXPECT_EQ(t.cell_pixels(10, 8),
            "31313131/13131313/31313131/13131313/31313131/"
            "13131313/31313131/13131313/31313131/13131313");
  EXPECT_EQ(t.cell(10, 8), (Cell{0x41, 0xC1, 1, 3, 0, 1, 0}));
  EXPECT_EQ(t.cell(5, 5), (Cell{0x41, 0x41, 2, 4, 0, 0, 0}));
  EXPECT_EQ(t.cell_pixels(5, 5), solid('2'));  // its underline is gone
  EXPECT_EQ(slot(t, 1, 0x41), kBlank);
  // The download leaves the mode as it was.
  EXPECT_EQ(t.registers("queljeu1 mode"), "queljeu1 1 mode 1");
}

TEST(Download, ManyDownloadsInOneCallKeepAFlatStack) {
  // Each pattern ends on a US that starts the next download at once, all
  // within the one call of affiche that received the first US.
  std::string stream = "\x1f";
  for (int i = 0; i < 200000; ++i) stream += bytes({0x23, 0x41, 0x40, 0x1F});
  Terminal t;
  t.play(stream);
  EXPECT_EQ(t.page().premtel, 0x41);
  EXPECT_EQ(t.cursor(), "(1,1)");  // the last US read the end of the stream: ignored
}

TEST(Redraw, ACellAnywhereOnThePageIsFound) {
  for (const auto& [column, row] : {std::pair{1, 0}, {40, 0}, {1, 24}, {40, 24}, {17, 11}}) {
    Terminal t;
    // A G'0 '!' in yellow at the cell, then its pattern becomes a full block.
    t.play("\x1b\x28\x20\x42" + at(column, row) + "\x1b\x43!");
    ASSERT_EQ(t.cell(column, row).drcs, 0x21);
    t.play(start(0x21) + kFullPattern + kEnd);
    EXPECT_EQ(t.cell_pixels(column, row), solid('e')) << column << "," << row;
  }
}

}  // namespace
}  // namespace quarmel::videotex::testing
