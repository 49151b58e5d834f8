// Glyph drawing: every size, inverse video, underline and source set, each
// checked pixel by pixel against the glyph's rows, with the cells it must
// leave alone and the records it must write.

#include <gtest/gtest.h>

#include <tuple>

#include "fixture.h"

namespace quarmel::render::testing {
namespace {

enum class Set { G0, DrcsG0, DrcsG1, G2 };
const char* set_name(Set s) {
  switch (s) {
    case Set::G0:
      return "G0";
    case Set::DrcsG0:
      return "DrcsG0";
    case Set::DrcsG1:
      return "DrcsG1";
    case Set::G2:
      return "G2";
  }
  return "?";
}

// Asymmetric, with dots on all four borders, so that a flipped, shifted or
// clipped drawing shows.
const std::array<std::uint8_t, 10> kBankG0Pattern = {0x80, 0x41, 0x22, 0x14, 0x08,
                                                     0xF0, 0x0F, 0x00, 0x3C, 0x01};
const std::array<std::uint8_t, 10> kBankG1Pattern = {0xFF, 0x81, 0x40, 0x20, 0x10,
                                                     0x08, 0x04, 0x02, 0x83, 0xC1};
const std::array<std::uint8_t, 10> kPound = {0x00, 0x08, 0x14, 0x10, 0x38,
                                             0x10, 0x24, 0x3C, 0x00, 0x00};

// kZone is the background of the zone the cell stands in, kAbove that of
// the row above, where the upper half of a double-height glyph stands.
constexpr int kInk = 14, kBackground = 1, kZone = 4, kAbove = 2;
constexpr int kColumn = 10, kRow = 5;

// size code (bit 0 double height, bit 1 double width), inverse, underline, set
using Param = std::tuple<int, bool, bool, Set>;

class GlyphCase : public ::testing::TestWithParam<Param>, public Fixture {};

TEST_P(GlyphCase, DrawsItsCellsAndRecordsThem) {
  const auto [size, inverse, underlined, set] = GetParam();
  const bool tall = size & 1, wide = size & 2;
  page.hauteur = tall;
  page.largeur = wide;
  page.invers = inverse;
  page.soulaffiche = underlined;
  page.coulcar = kInk;
  page.coulfon = kBackground;
  page.fondaffiche = kZone;
  page.zone.set(kColumn - 2, kRow - 1, page::zone_of(kAbove, 0));
  page.fond.set(kColumn - 1, kRow - 1, kAbove);  // drawn in that zone, so it reaches on
  page.acc = 0;
  page.drcs.set(kColumn + 1, kRow, 0x55);
  page.drcs.set(kColumn, kRow - 1, 0x55);
  page.drcs.set(kColumn + 1, kRow - 1, 0x55);
  matrice.store_drcs(1, 'R', kBankG0Pattern);
  matrice.store_drcs(2, 'R', kBankG1Pattern);

  int car = 'R';
  std::array<std::uint8_t, 10> rows = g0_rows('R');
  int drcs = 0;
  switch (set) {
    case Set::G0:
      page.queljeu1 = 1;  // no say in mode 0
      break;
    case Set::DrcsG0:
      page.queljeu0 = 1;
      rows = kBankG0Pattern;
      drcs = 'R';
      break;
    case Set::DrcsG1:
      page.mode = 1;
      page.queljeu0 = 1;  // no say in mode 1
      page.queljeu1 = 1;
      rows = kBankG1Pattern;
      drcs = 'R' + 128;
      break;
    case Set::G2:
      page.mode = 2;
      page.queljeu0 = page.queljeu1 = 1;  // G2 never draws from a bank
      car = 0x23;
      rows = kPound;
      break;
  }
  at(kColumn, kRow);
  renderer.dessinecar(car);

  // The zone's background is behind the dots, or in inverse video the
  // colour of the dots; the background register has no say.
  const bool inv = inverse;  // clang 14 captures no structured binding
  const auto clcar_in = [inv](int zone) { return inv ? zone : kInk; };
  const auto clfon_in = [inv](int zone) { return inv ? kInk : zone; };
  const int clcar = clcar_in(kZone), clfon = clfon_in(kZone);
  const int sx = wide ? 2 : 1, sy = tall ? 2 : 1;
  const int left = cell_x(kColumn), top = cell_y(kRow) - (tall ? 10 : 0);
  const int underline_row = cell_y(kRow) + 9;
  // Every pixel of the two rows of cells above to the row below, and from
  // the column left of the cell to two columns right of it.
  for (int y = cell_y(kRow - 2); y < cell_y(kRow + 2); ++y) {
    for (int x = cell_x(kColumn - 1); x < cell_x(kColumn + 3); ++x) {
      int expected = kUntouched;
      if (x >= left && x < left + 8 * sx && y >= top && y < top + 10 * sy) {
        // A double-height glyph lies one pixel row lower than a plain
        // doubling: its top pixel row is blank, dot row 9 gets one pixel row.
        const int c = (x - left) / sx, j = y - top;
        const int dots = !tall ? rows[j] : j == 0 ? 0 : rows[(j - 1) / 2];
        const int zone = y < cell_y(kRow) ? kAbove : kZone;
        expected = (dots & (0x80 >> c)) ? clcar_in(zone) : clfon_in(zone);
        if (underlined && y == underline_row) expected = clcar;
      }
      ASSERT_EQ(pixel(x, y), expected) << "pixel (" << x << ", " << y << ")\n"
                                       << dump_cells(kColumn - 1, kRow - 2, 4, 4);
    }
  }

  EXPECT_EQ(page.fond.get(kColumn, kRow), clfon);
  EXPECT_EQ(page.coul.get(kColumn, kRow), clcar);
  EXPECT_EQ(page.modg.get(kColumn, kRow), page.mode);
  EXPECT_EQ(page.ecran.get(kColumn, kRow), car);
  EXPECT_EQ(page.tail.get(kColumn, kRow), (wide ? 2 : 0) + (tall ? 1 : 0));
  EXPECT_EQ(page.drcs.get(kColumn, kRow), drcs);
  EXPECT_EQ(page.soul.get(kColumn, kRow), underlined ? 1 : 0);
  // The cells a double size covers get the background and lose any DRCS.
  const auto neighbour = [&](int dx, int dy, bool covered) {
    const int shown = clfon_in(dy < 0 ? kAbove : kZone);
    EXPECT_EQ(page.fond.get(kColumn + dx, kRow + dy), covered ? shown : page::kNoColour)
        << dx << "," << dy;
    EXPECT_EQ(page.drcs.get(kColumn + dx, kRow + dy), covered ? 0 : 0x55) << dx << "," << dy;
    // No other array of a covered cell is written.
    EXPECT_EQ(page.coul.get(kColumn + dx, kRow + dy), page::kNoColour) << dx << "," << dy;
    EXPECT_EQ(page.ecran.get(kColumn + dx, kRow + dy), 0) << dx << "," << dy;
    EXPECT_EQ(page.tail.get(kColumn + dx, kRow + dy), 0) << dx << "," << dy;
    EXPECT_EQ(page.soul.get(kColumn + dx, kRow + dy), 0) << dx << "," << dy;
  };
  neighbour(1, 0, wide);
  neighbour(0, -1, tall);
  neighbour(1, -1, wide && tall);

  EXPECT_EQ(page.curY, kRow);
  EXPECT_EQ(page.curX, set == Set::G2 ? kColumn + (wide ? 2 : 1) : kColumn);
  EXPECT_EQ(page.acc, 0);
}

std::string case_name(const ::testing::TestParamInfo<Param>& info) {
  static const char* kSizes[] = {"Normal", "Tall", "Wide", "Big"};
  const auto [size, inverse, underlined, set] = info.param;
  return std::string(kSizes[size]) + (inverse ? "Inverse" : "") + (underlined ? "Underlined" : "") +
         set_name(set);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, GlyphCase,
    ::testing::Combine(::testing::Values(0, 1, 2, 3), ::testing::Bool(), ::testing::Bool(),
                       ::testing::Values(Set::G0, Set::DrcsG0, Set::DrcsG1, Set::G2)),
    case_name);

// Double height is not applied on rows 0 and 1, nor double width in column
// 40: the glyph is drawn at normal size, but the records still follow the
// attributes.
struct EdgeCase {
  int column, row;
  bool wide, tall;
};

void PrintTo(const EdgeCase& e, std::ostream* os) {
  *os << "column " << e.column << " row " << e.row << (e.wide ? " wide" : "")
      << (e.tall ? " tall" : "");
}

class SizeAtTheEdge : public ::testing::TestWithParam<EdgeCase>, public Fixture {};

TEST_P(SizeAtTheEdge, DrawsAtNormalSize) {
  const EdgeCase e = GetParam();
  page.largeur = e.wide;
  page.hauteur = e.tall;
  page.fondaffiche = kZone;
  page.coulcar = kInk;
  at(e.column, e.row);
  renderer.dessinecar('R');

  auto clear = g0_rows('R');
  for (auto& r : clear) r = static_cast<std::uint8_t>(~r);
  EXPECT_EQ(cell_rows(e.column, e.row, kInk), g0_rows('R')) << dump_cells(e.column, e.row, 1, 1);
  EXPECT_EQ(cell_rows(e.column, e.row, kZone), clear);
  if (e.column < 40) {
    EXPECT_TRUE(untouched(e.column + 1, e.row));
  } else {
    EXPECT_TRUE(untouched(41, e.row));  // the pixels right of the page
  }
  if (e.row > 0) {
    EXPECT_TRUE(untouched(e.column, e.row - 1));
  }

  EXPECT_EQ(page.tail.get(e.column, e.row), (e.wide ? 2 : 0) + (e.tall ? 1 : 0));
  if (e.tall && e.row == 1) {
    EXPECT_EQ(page.fond.get(e.column, 0), kZone);
  }
  if (e.wide && e.column < 40) {
    EXPECT_EQ(page.fond.get(e.column + 1, e.row), kZone);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, SizeAtTheEdge,
    ::testing::Values(EdgeCase{10, 1, false, true}, EdgeCase{10, 0, false, true},
                      EdgeCase{40, 1, true, true}, EdgeCase{40, 8, true, false},
                      EdgeCase{40, 24, true, false}, EdgeCase{40, 0, true, true}));

TEST_F(RenderTest, DoubleHeightOnRowOneRecordsTheStatusRowAbove) {
  page.hauteur = 1;
  page.fondaffiche = kZone;
  page.drcs.set(7, 0, 0x41);
  at(7, 1);
  renderer.dessinecar('A');
  EXPECT_EQ(page.fond.get(7, 0), kZone);
  EXPECT_EQ(page.drcs.get(7, 0), 0);
  EXPECT_TRUE(untouched(7, 0));
}

TEST_F(RenderTest, UnderlineOfADoubleSizeGlyphIsOnePixelOnTheCursorRow) {
  page.hauteur = 1;
  page.largeur = 1;
  page.soulaffiche = 1;
  page.coulcar = kInk;
  page.fondaffiche = kZone;
  at(5, 10);
  renderer.dessinecar(' ');
  for (int x = cell_x(5); x < cell_x(7); ++x) {
    for (int y = cell_y(9); y < cell_y(11); ++y) {
      // The upper half stands in row 9, whose zone is still black.
      const int zone = y < cell_y(10) ? 0 : kZone;
      EXPECT_EQ(pixel(x, y), y == cell_y(10) + 9 ? kInk : zone) << x << "," << y;
    }
  }
}

TEST_F(RenderTest, DrcsRecordNamesTheBankItWasDrawnFrom) {
  at(3, 3);
  renderer.dessinecar(0x41);
  EXPECT_EQ(page.drcs.get(3, 3), 0);
  page.queljeu0 = 1;
  renderer.dessinecar(0x41);
  EXPECT_EQ(page.drcs.get(3, 3), 0x41);
  page.queljeu0 = 0;
  page.mode = 1;
  page.queljeu1 = 1;
  renderer.dessinecar(0x41);
  EXPECT_EQ(page.drcs.get(3, 3), 0xC1);
  // queljeu0 has no say in mosaic mode, nor queljeu1 in mode 0.
  page.queljeu0 = 1;
  page.queljeu1 = 0;
  renderer.dessinecar(0x41);
  EXPECT_EQ(page.drcs.get(3, 3), 0);
}

TEST_F(RenderTest, UntouchedBankCodesDrawBlankOrFullBlock) {
  page.queljeu0 = 1;
  page.coulcar = kInk;
  page.fondaffiche = kZone;
  const std::array<std::uint8_t, 10> none{};
  std::array<std::uint8_t, 10> all;
  all.fill(0xFF);
  at(2, 2);
  renderer.dessinecar(0x41);
  EXPECT_EQ(cell_rows(2, 2, kInk), none);
  at(3, 2);
  renderer.dessinecar(0x7F);
  EXPECT_EQ(cell_rows(3, 2, kInk), all);
}

// The usual glyph, normal size in its own cell, has a path of its own.
// Where a double size is asked for but not applied (column 40, rows 0 and
// 1) the general path draws the same normal-size glyph: both must give the
// same pixels and the same records of the cell, at the page's edges, in
// inverse video, underlined, from a bank, in either phase of blinking.
TEST(GlyphPaths, TheUsualGlyphDrawsAsTheGeneralPathDoes) {
  struct Case {
    const char* name;
    int column, row, largeur, hauteur;
  };
  const Case kCases[] = {
      {"last column, double width asked", 40, 5, 1, 0},
      {"status row, double height asked", 1, 0, 0, 1},
      {"row 1 at the last column, double size asked", 40, 1, 1, 1},
      {"last row at the last column, double width asked", 40, 24, 1, 0},
  };
  for (const Case& c : kCases) {
    for (int variant = 0; variant < 16; ++variant) {
      const bool inverse = variant & 1, underlined = variant & 2, bank = variant & 4,
                 hidden = variant & 8;
      SCOPED_TRACE(std::string(c.name) + ", variant " + std::to_string(variant));
      Fixture usual, general;
      for (Fixture* f : {&usual, &general}) {
        page::Page& p = f->page;
        p.coulcar = kInk;
        p.fondaffiche = kZone;
        p.invers = inverse;
        p.soulaffiche = underlined;
        p.queljeu0 = bank;
        p.clignote = 1;
        f->renderer.set_blink_hidden(hidden);
        f->matrice.store_drcs(1, 'R', kBankG0Pattern);
        f->at(c.column, c.row);
      }
      general.page.largeur = static_cast<std::int8_t>(c.largeur);
      general.page.hauteur = static_cast<std::int8_t>(c.hauteur);
      usual.renderer.dessinecar('R');
      general.renderer.dessinecar('R');
      ASSERT_TRUE(usual.gfx.framebuffer() == general.gfx.framebuffer())
          << "usual:\n" << usual.dump_cells(c.column - 1, c.row, 2, 1) << "general:\n"
          << general.dump_cells(c.column - 1, c.row, 2, 1);
      const int x = c.column, y = c.row;
      const page::Page &a = usual.page, &b = general.page;
      EXPECT_EQ(a.ecran.get(x, y), b.ecran.get(x, y));
      EXPECT_EQ(a.fond.get(x, y), b.fond.get(x, y));
      EXPECT_EQ(a.coul.get(x, y), b.coul.get(x, y));
      EXPECT_EQ(a.modg.get(x, y), b.modg.get(x, y));
      EXPECT_EQ(a.drcs.get(x, y), b.drcs.get(x, y));
      EXPECT_EQ(a.soul.get(x, y), b.soul.get(x, y));
      EXPECT_EQ(a.marks.get(x, y), b.marks.get(x, y));
      EXPECT_EQ(a.acc, b.acc);
      EXPECT_EQ(usual.gfx.getcolor(), general.gfx.getcolor());
    }
  }
}

}  // namespace
}  // namespace quarmel::render::testing
