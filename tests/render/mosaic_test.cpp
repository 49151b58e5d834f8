// Mosaic characters: six blocks from the code, contiguous or separated, in
// normal or inverse colours, always one cell at normal size.

#include <gtest/gtest.h>

#include <tuple>

#include "fixture.h"

namespace quarmel::render::testing {
namespace {

// Three different colours, so a wrong pixel or plane value shows whether the ink, the new
// background or the background still shown was used.
constexpr int kInk = 14, kPaper = 1, kPending = 4;

// The blocks of a cell: column halves of 4 pixels, rows of 3, 4 and 3.
int block_of(int dx, int dy) { return (dy < 3 ? 0 : dy < 7 ? 2 : 4) + (dx < 4 ? 0 : 1); }

// The pattern of a code: 0x20..0x3F their low five bits, 0x40..0x7F their
// low five bits and the bottom-right block.
int pattern_of(int code) { return (code & 0x1F) | (code >= 0x40 ? 0x20 : 0); }

using Param = std::tuple<bool, bool>;  // separated, inverse

class MosaicCase : public ::testing::TestWithParam<Param>, public Fixture {};

// Lays the 96 codes out 40 to a row on rows 2, 4 and 6: 0x47 falls on column 40 of row 2, 0x48 on
// column 1 of row 4.
TEST_P(MosaicCase, EveryCodeDrawsItsBlocks) {
  const auto [separated, inverse] = GetParam();
  page.mode = 1;
  // In mosaic mode this flag selects separated blocks, which is why the underline plane must still
  // read 0 below.
  page.souligne = separated;
  page.invers = inverse;
  page.coulcar = kInk;
  page.coulfon = kPaper;
  page.fondaffiche = kPending;
  page.soulaffiche = 1;
  const int fg = inverse ? kPaper : kInk, bg = inverse ? kInk : kPaper;
  for (int code = 0x20; code <= 0x7F; ++code) {
    const int column = 1 + (code - 0x20) % 40, row = 2 + 2 * ((code - 0x20) / 40);
    // Stale values are planted in three planes, so the checks after the draw prove that placing a
    // mosaic overwrites them.
    page.drcs.set(column, row, 0x41);
    page.tail.set(column, row, 3);
    page.marks.set(column, row, page::kMarkRightHalf | 2);
    at(column, row);
    renderer.placecar(static_cast<std::int8_t>(code));
    const int s = pattern_of(code);
    for (int dy = 0; dy < 10; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        // Separated blocks lose their left column and bottom row to the background: a top block of
        // 4 by 3 pixels keeps 3 by 2, a middle one of 4 by 4 keeps 3 by 3.
        const bool gap = separated && (dx == 0 || dx == 4 || dy == 2 || dy == 6 || dy == 9);
        // Bit n of the pattern lights block n. Code 0x35 gives 0x15, bits 0, 2 and 4, so the whole
        // left half is lit.
        const bool on = !gap && (s & (1 << block_of(dx, dy)));
        ASSERT_EQ(pixel(cell_x(column) + dx, cell_y(row) + dy), on ? fg : bg)
            << "code 0x" << std::hex << code << std::dec << " pixel " << dx << "," << dy << "\n"
            << dump_cells(column, row, 1, 1);
      }
    }
    EXPECT_EQ(page.fond.get(column, row), bg);
    EXPECT_EQ(page.modg.get(column, row), 1);
    EXPECT_EQ(page.soul.get(column, row), 0) << "a mosaic opens a zone, not underlined";
    // The zone keeps the background as set, even in inverse, where the cell's own background plane
    // holds the ink colour.
    EXPECT_EQ(page.zone.get(column, row), page::zone_of(kPaper, 0));
    EXPECT_EQ(page.drcs.get(column, row), 0);
    // What the cell shows, for the text of the page.
    EXPECT_EQ(page.coul.get(column, row), fg) << "the blocks' colour";
    EXPECT_EQ(page.ecran.get(column, row), code);
    EXPECT_EQ(page.tail.get(column, row), 0);
    EXPECT_EQ(page.marks.get(column, row), inverse ? page::kMarkInverse : 0);
    EXPECT_EQ(page.curX, column == 40 ? 1 : column + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MosaicCase,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// Codes 0x20 apart share their low five bits and both have the bottom-right block: 0x41 and 0x61
// each give pattern 0x21.
TEST_F(RenderTest, MosaicPatternsOfTheTwoHalvesMatch) {
  page.mode = 1;
  page.coulcar = kInk;
  for (int code = 0x40; code <= 0x5F; ++code) {
    at(1, 3);
    renderer.placecar(static_cast<std::int8_t>(code));
    at(2, 3);
    renderer.placecar(static_cast<std::int8_t>(code + 0x20));
    EXPECT_EQ(cell_rows(1, 3, kInk), cell_rows(2, 3, kInk)) << "code 0x" << std::hex << code;
  }
  at(1, 3);
  renderer.placecar(0x40);
  // Code 0x40 lights block 5 alone: columns 4 to 7 of rows 7 to 9, hence 0x0F, the leftmost pixel
  // being the high bit.
  const std::array<std::uint8_t, 10> bottom_right = {0, 0, 0, 0, 0, 0, 0, 0x0F, 0x0F, 0x0F};
  EXPECT_EQ(cell_rows(1, 3, kInk), bottom_right);
}

TEST_F(RenderTest, MosaicIsOneCellWhateverTheSize) {
  page.mode = 1;
  page.largeur = 1;
  page.hauteur = 1;
  page.coulcar = kInk;
  at(10, 10);
  renderer.placecar(0x7F);
  std::array<std::uint8_t, 10> full;
  full.fill(0xFF);
  EXPECT_EQ(cell_rows(10, 10, kInk), full);
  // Double width would spill into column 11, double height into row 9 and both into the diagonal
  // cell, so the three must stay blank.
  EXPECT_TRUE(untouched(11, 10));
  EXPECT_TRUE(untouched(10, 9));
  EXPECT_TRUE(untouched(11, 9));
  EXPECT_EQ(page.curX, 11);
  EXPECT_EQ(page.curY, 10);
}

TEST_F(RenderTest, EveryMosaicIsADelimiter) {
  page.mode = 1;
  page.coulfon = kPaper;
  page.fondaffiche = kPending;
  page.soulaffiche = 1;
  page.attente = 1;
  page.acc = 1;
  at(4, 4);
  renderer.placecar(0x21);
  EXPECT_EQ(page.fondaffiche, kPaper) << "the zone after it is of its background";
  EXPECT_EQ(page.soulaffiche, 0);
  EXPECT_EQ(page.attente, 0) << "the waiting change is taken";
  // Pattern 0x01 lights only the top-left block, so this far corner shows the background, already
  // the new one.
  EXPECT_EQ(pixel(cell_x(4) + 7, cell_y(4) + 9), kPaper);
  page.coulfon = 2;
  // No change waits any more, yet the blank mosaic in column 5 still takes the new background; an
  // alphanumeric space would not.
  renderer.placecar(0x20);
  EXPECT_EQ(page.fondaffiche, 2);
  EXPECT_EQ(page.zone.get(5, 4), page::zone_of(2, 0));
  EXPECT_EQ(page.acc, 1) << "mosaics leave the accent flag";
  EXPECT_EQ(page.derncar, 0x20);
}

TEST_F(RenderTest, DownloadedMosaicSetDrawsGlyphsAndValidatesTheBackground) {
  const std::array<std::uint8_t, 10> pattern = {0x81, 0x42, 0x24, 0x18, 0,
                                                0,    0x18, 0x24, 0x42, 0x81};
  matrice.store_drcs(2, 0x30, pattern);
  page.mode = 1;
  page.queljeu1 = 1;
  // Unlike the block mosaics, downloaded glyphs follow the size: the tail becomes 2 and the cursor
  // goes from column 3 to 5.
  page.largeur = 1;
  page.coulcar = kInk;
  page.coulfon = kPaper;
  page.fondaffiche = kPending;
  at(3, 3);
  renderer.placecar(0x30);
  EXPECT_EQ(page.fondaffiche, kPaper);
  // The cell records code 0x30 with the high bit set, 0xB0, for this set; the alphanumeric
  // downloaded set records its code unchanged.
  EXPECT_EQ(page.drcs.get(3, 3), 0xB0);
  EXPECT_EQ(page.tail.get(3, 3), 2);
  EXPECT_EQ(page.curX, 5);
  // The top row 0x81 starts with one lit bit, doubled to pixels 0 and 1; pixel 2 belongs to the
  // next bit, which is clear.
  EXPECT_EQ(pixel(cell_x(3), cell_y(3)), kInk);
  EXPECT_EQ(pixel(cell_x(3) + 1, cell_y(3)), kInk);
  EXPECT_EQ(pixel(cell_x(3) + 2, cell_y(3)), kPaper);
}

}  // namespace
}  // namespace quarmel::render::testing
