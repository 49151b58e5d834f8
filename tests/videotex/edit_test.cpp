// The page-editing controls: REP, CAN and FF, in the model and on screen.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dos_runtime.h"
#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

int count_on_page(Terminal& t, int code) {
  int n = 0;
  for (int y = 0; y <= 24; ++y) {
    for (int x = 1; x <= 40; ++x) n += t.cell(x, y).ecran == code;
  }
  return n;
}

TEST(Repetition, CountByte) {
  struct Case {
    const char* name;
    std::string stream;
    int letters;
    std::string cursor;
  } cases[] = {
      {"count 0x40 repeats nothing", bytes({'A', 0x12, 0x40}), 1, "(2,1)"},
      {"count 0x41 repeats once", bytes({'A', 0x12, 0x41}), 2, "(3,1)"},
      {"count 0x43 repeats three times", bytes({'A', 0x12, 0x43}), 4, "(5,1)"},
      {"count 0x7F repeats 63 times", bytes({'A', 0x12, 0x7F}), 64, "(25,2)"},
      // The parity bit of a count is not part of it.
      {"count 0xC3 repeats three times", bytes({'A', 0x12, 0xC3}), 4, "(5,1)"},
      {"count 0x80 repeats nothing", bytes({'A', 0x12, 0x80}), 1, "(2,1)"},
      {"count 0xC0 repeats nothing", bytes({'A', 0x12, 0xC0}), 1, "(2,1)"},
      {"count 0xFF is 0x7F: 63 times", bytes({'A', 0x12, 0xFF}), 64, "(25,2)"},
      {"a control code as count is taken, not acted on", bytes({'A', 0x12, 0x0D}), 1, "(2,1)"},
      {"REP at the end of the stream repeats nothing", bytes({'A', 0x12}), 1, "(2,1)"},
      {"the cursor wraps from the last row to row 1",
       at(38, 24) + bytes({'A', 0x12, 0x44}), 5, "(3,1)"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(c.stream);
    EXPECT_EQ(count_on_page(t, 'A'), c.letters) << c.name;
    EXPECT_EQ(t.cursor(), c.cursor) << c.name;
  }
}

TEST(Repetition, AReadErrorEndsTheSearchForACount) {
  // A read error gives -1 without the end-of-file mark: the search for a
  // count must stop on the error flag too, or it would never end.
  platform::Keyboard keyboard;
  platform::DosRuntime runtime(keyboard);
  runtime.add_file("C:\\P.VDT", bytes({'A', 0x12, 0x45}));
  ASSERT_TRUE(runtime.set_read_error("C:\\P.VDT", 2));
  const std::unique_ptr<platform::Stream> stream = runtime.fopen("C:\\P.VDT", "rb");
  ASSERT_TRUE(stream);
  Terminal t;
  t.play(*stream);
  EXPECT_TRUE(stream->error());
  EXPECT_EQ(count_on_page(t, 'A'), 1);
}

TEST(Repetition, ControlCodeAsCountIsNotInterpreted) {
  // The count byte 0x1B must not start an escape sequence, so 'B' is drawn.
  Terminal t;
  t.play(bytes({'A', 0x12, 0x1B, 'B'}));
  EXPECT_EQ(t.row(1).substr(0, 3), "AB.");
}

TEST(Repetition, BeforeAnyCharacterDrawsNothing) {
  Terminal t;
  Terminal fresh;
  t.play(bytes({0x12, 0x45}));
  EXPECT_EQ(t.page(), fresh.page());
  EXPECT_EQ(t.graphics().framebuffer(), fresh.graphics().framebuffer());
}

TEST(Repetition, UsesTheModeAndAttributesOfTheRepetition) {
  // The last character was a mosaic; after SI it is repeated as a letter,
  // in the colour now in force.
  Terminal t;
  t.play(bytes({0x0E, 0x41, 0x0F, 0x1B, 0x41, 0x12, 0x42}));
  EXPECT_EQ(t.cell(1, 1).modg, 1);
  for (int x : {2, 3}) {
    EXPECT_EQ(t.cell(x, 1), (Cell{0x41, 0, 0, 4, 0, 0, 0})) << "column " << x;
  }
}

// Where two screens first differ, with the cell row around that pixel in
// each; "none" when they are the same.
std::string first_difference(const platform::Framebuffer& a, const platform::Framebuffer& b) {
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      return "(" + std::to_string(x) + "," + std::to_string(y) + ")\n" +
             platform::dump(a, x - 8, y - 2, x + 8, y + 2) + "against\n" +
             platform::dump(b, x - 8, y - 2, x + 8, y + 2);
    }
  }
  return "none";
}

TEST(Repetition, DrawsWhatTheCharactersWrittenOutDraw) {
  // A repetition of n is the last character placed n more times: the
  // page, the screen and the drawing state end as they do with the
  // characters written out, whatever the attributes, and across the end
  // of a row.
  struct Case {
    const char* name;
    std::string before;  // sets the attributes, then places `car` once
    int car;
    int count;
    bool hidden = false;  // blinking drawn in its hidden phase
  } cases[] = {
      {"letters over two rows", at(5, 3), 'x', 63},
      {"letters from column 39", at(39, 3), 'x', 5},
      {"letters in column 40", at(40, 3), 'x', 3},
      {"a few letters", at(10, 3) + "\x1b\x42", 'x', 4},
      {"spaces opening a zone", at(3, 3) + "\x1b\x54", ' ', 30},
      {"underlined letters", at(3, 3) + "\x1b\x5a\x1b\x53 ", 'y', 40},
      {"inverse letters", at(3, 3) + "\x1b\x5d\x1b\x44", 'q', 50},
      {"blinking letters, hidden", at(3, 3) + "\x1b\x48", 'b', 20, true},
      {"double height", at(3, 5) + "\x1b\x4d", 'h', 30},
      {"double width", at(3, 5) + "\x1b\x4e", 'w', 30},
      {"double size", at(3, 5) + "\x1b\x4f", 'd', 30},
      {"a letter over an accent", at(3, 3) + "\x19\x42", 'e', 10},
      {"a G2 code repeated from G0", at(3, 3) + "\x19", 0x23, 10},
      {"letters of the bank G'0", at(3, 3) + "\x1b\x28\x20\x42", 'a', 45},
      {"letters on the status row", "\x1f\x40\x41", 'z', 50},
      {"letters scrolling the page", "\x1b\x3a\x69\x43" + at(30, 24), 'x', 60},
      {"mosaics", at(2, 7) + "\x0e\x1b\x42", 0x7F, 63},
      {"separated mosaics", at(2, 7) + "\x0e\x1b\x5a\x1b\x43", 0x35, 45},
      {"inverse mosaics on a waiting background",
       at(2, 7) + "\x0e\x1b\x5d\x1b\x55\x1b\x46", 0x6A, 45},
      {"mosaic spaces", at(2, 7) + "\x0e\x1b\x52", ' ', 45},
      {"blinking mosaics, hidden", at(2, 7) + "\x0e\x1b\x48", 0x3C, 45, true},
      {"mosaics of the bank G'1", at(2, 7) + "\x0e\x1b\x29\x20\x43", 0x41, 45},
      {"double-height mosaics of the bank G'1",
       at(2, 7) + "\x0e\x1b\x29\x20\x43\x1b\x4d\x1b\x52", 0x41, 45},
  };
  for (const auto& c : cases) {
    // A page with something on it first, so that every cell a copy lands
    // on held something else.
    std::string page = "\x0e";
    for (int i = 0; i < 40 * 25; ++i) page += static_cast<char>(0x21 + i % 90);
    page += "\x0f\x1e" + c.before + static_cast<char>(c.car);
    Terminal repeated, written;
    repeated.renderer().set_blink_hidden(c.hidden);
    written.renderer().set_blink_hidden(c.hidden);
    repeated.play(page + bytes({0x12, 0x40 + c.count}));
    written.play(page + std::string(static_cast<std::size_t>(c.count), static_cast<char>(c.car)));
    EXPECT_TRUE(repeated.page() == written.page()) << c.name;
    EXPECT_EQ(repeated.cursor(), written.cursor()) << c.name;
    const platform::Graphics& r = repeated.graphics();
    const platform::Graphics& w = written.graphics();
    EXPECT_EQ(first_difference(r.framebuffer(), w.framebuffer()), "none") << c.name;
    EXPECT_EQ(r.getcolor(), w.getcolor()) << c.name;
    EXPECT_EQ(r.getfillcolor(), w.getfillcolor()) << c.name;
  }
}

// Row 3 filled with white letters on a blue background.
std::string filled_row() { return at(1, 3) + "\x1b\x54 " + std::string(39, 'x'); }

TEST(ClearToEndOfLine, FromColumnOneClearsTheRowInModelAndOnScreen) {
  Terminal t;
  t.play(filled_row() + at(1, 3) + "\x1b\x51\x18");
  for (int x = 1; x <= 40; ++x) {
    EXPECT_EQ(t.cell(x, 3), (Cell{0x20, 0, 4, 15, 0, 0, 0})) << "column " << x;
  }
  EXPECT_EQ(t.cursor(), "(1,3)");
  EXPECT_EQ(t.page().fondaffiche, 0) << "the cursor is still in the row's first zone";
  // Pixel columns 290..609 of the row are red, and nothing around them.
  for (int y = render::cell_y(3); y < render::cell_y(4); ++y) {
    EXPECT_EQ(t.pixel(289, y), 0);
    for (int x = 290; x <= 609; ++x) ASSERT_EQ(t.pixel(x, y), 4) << x << "," << y;
    EXPECT_EQ(t.pixel(610, y), 0);
  }
  EXPECT_EQ(t.cell(1, 0), kResetCell);
  EXPECT_EQ(t.cell(1, 4), kResetCell);
}

TEST(ClearToEndOfLine, WithNoChangeWaitingShowsTheZone) {
  Terminal t;
  t.play(filled_row() + at(20, 3) + "\x1b\x51" + at(20, 3) + "\x18");
  for (int x = 20; x <= 40; ++x) EXPECT_EQ(t.cell(x, 3).fond, 1) << "column " << x;
  EXPECT_EQ(t.cell(19, 3).fond, 1);
  EXPECT_EQ(t.cell_pixels(30, 3), solid('1'));
}

TEST(ClearToEndOfLine, AtColumnFortyClearsOneCell) {
  Terminal t;
  t.play(filled_row() + at(40, 3) + "\x18");
  // The addressing took the blue background from column 39.
  EXPECT_EQ(t.cell(40, 3), (Cell{0x20, 0, 1, 15, 0, 0, 0}));
  EXPECT_EQ(t.cell(39, 3).ecran, 'x');
  EXPECT_EQ(t.cell_pixels(40, 3), solid('1'));
  EXPECT_EQ(t.cursor(), "(40,3)");
}

TEST(ClearToEndOfLine, InverseVideoPaintsTheForegroundAndRecordsTheBackground) {
  Terminal t;
  t.play(at(20, 6) + "\x1b\x42\x1b\x51\x1b\x5d\x18");
  for (int x = 20; x <= 40; ++x) EXPECT_EQ(t.cell(x, 6).fond, 4) << "column " << x;
  EXPECT_EQ(t.cell(19, 6), kResetCell);
  for (int y = render::cell_y(6); y < render::cell_y(7); ++y) {
    EXPECT_EQ(t.pixel(render::cell_x(20) - 1, y), 0);
    for (int x = render::cell_x(20); x <= 609; ++x) ASSERT_EQ(t.pixel(x, y), 2) << x << "," << y;
  }
}

TEST(ClearToEndOfLine, DoubleHeightClearsTheRowAboveInTheModelOnly) {
  Terminal t;
  // Letters on rows 4 and 5, then CAN in double height from column 30 of row 5.
  t.play(at(1, 4) + std::string(40, 'u') + std::string(40, 'l') + at(30, 5) +
         "\x1b\x4d\x1b\x53\x18");
  for (int x = 30; x <= 40; ++x) {
    EXPECT_EQ(t.cell(x, 5), (Cell{0x20, 0, 14, 15, 0, 0, 1})) << "column " << x;
    EXPECT_EQ(t.cell(x, 4), (Cell{0x20, 0, 14, 15, 0, 0, 0})) << "column " << x;
  }
  EXPECT_EQ(t.cell(29, 4).ecran, 'u');
  EXPECT_EQ(t.cell(29, 5).ecran, 'l');
  // Only the cursor row is repainted.
  Terminal letters;
  letters.play(at(1, 4) + std::string(40, 'u'));
  EXPECT_EQ(t.cell_pixels(35, 4), letters.cell_pixels(35, 4));
  EXPECT_EQ(t.cell_pixels(35, 5), solid('e'));
}

TEST(ClearToEndOfLine, DoubleHeightOnTheStatusRowHasNoRowAbove) {
  Terminal t;
  t.play(at(1, 0) + "\x1b\x4d\x18");
  EXPECT_EQ(t.cell(1, 0), (Cell{0x20, 0, 0, 127, 0, 0, 1}));
  EXPECT_EQ(t.cell(40, 0), (Cell{0x20, 0, 0, 127, 0, 0, 1}));
}

TEST(FormFeed, ClearsPageAndModelButLeavesTheStatusRowOnScreen) {
  Terminal t;
  t.play(at(1, 0) + "STATUS" + at(1, 1) + "\x1b\x41\x1b\x54\x1b\x4f\x1b\x5a\x1b\x5d" "AB" +
         at(5, 24) + "Z");
  const std::string status = t.cell_pixels(1, 0);
  ASSERT_NE(status, solid('0'));
  t.play(at(10, 10) + "\x1b\x42\x1b\x55\x1b\x4f\x1b\x5a\x1b\x5d\x0c");
  // The status row keeps its pixels, rows 1..24 are black.
  EXPECT_EQ(t.cell_pixels(1, 0), status);
  for (int y = 126; y <= 365; ++y) {
    for (int x = 290; x <= 609; ++x) ASSERT_EQ(t.pixel(x, y), 0) << x << "," << y;
  }
  // Every cell is reset, the status row's too.
  for (int y = 0; y < page::kRows; ++y) {
    for (int x = 0; x < page::kColumns; ++x) ASSERT_EQ(t.cell(x, y), kResetCell) << x << "," << y;
  }
  EXPECT_EQ(t.registers("cursor coulcar coulfon hauteur largeur souligne invers"),
            "cursor (1,1) coulcar 15 coulfon 0 hauteur 0 largeur 0 souligne 0 invers 0");
}

TEST(FormFeed, ReturnsToAlphanumericAndClearsTheZones) {
  Terminal t;
  // A green space opens a zone; after SO and a waiting red, FF.
  t.play("\x1b\x52 \x0e\x1b\x51\x0c");
  EXPECT_EQ(t.registers("mode fondaffiche attente"), "mode 0 fondaffiche 0 attente 0");
  EXPECT_EQ(t.page().zone.get(1, 1), 0);
  t.play("\x7f");
  EXPECT_EQ(t.cell(1, 1).modg, 0) << "a G0 block, not a mosaic";
}

}  // namespace
}  // namespace quarmel::videotex::testing
