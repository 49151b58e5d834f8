// The dispatch of single bytes and the control codes: cursor movements,
// mode changes, bytes that change nothing.

#include <gtest/gtest.h>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

// `cursor` is the expected position as "(column,row)", with columns from 1 to 40 and row 0 as the
// status row.
struct MoveCase {
  const char* name;
  std::string stream;
  std::string cursor;
};

// Double height makes HT skip a row because a tall character also covers the row above its own:
// from row 5 the next one must stand on row 7 to leave row 5 intact. In the case with two line
// feeds, ABC ends at (4,0), the first LF goes to (1,1), two HT reach (3,1), and the second LF, now
// inside the page, keeps column 3.
TEST(ControlCodes, CursorMovements) {
  const MoveCase cases[] = {
      {"BS at column 1 of row 1 goes to the end of row 24", at(1, 1) + "\x08", "(40,24)"},
      {"BS at column 1 of row 0 goes to row 1", at(1, 0) + "\x08", "(40,1)"},
      {"BS inside a row", at(7, 3) + "\x08", "(6,3)"},
      {"HT at column 40 goes to the next row", at(40, 5) + "\x09", "(1,6)"},
      {"HT at column 40 in double height skips a row", at(40, 5) + "\x1b\x4d\x09", "(1,7)"},
      {"HT past row 24 goes to row 1", at(40, 24) + "\x09", "(1,1)"},
      {"LF keeps the column", at(9, 3) + "\x0a", "(9,4)"},
      {"LF from row 24 goes to row 1", at(5, 24) + "\x0a", "(5,1)"},
      {"LF from row 24 in double height goes to row 1", at(5, 24) + "\x1b\x4d\x0a", "(5,1)"},
      {"LF from the status row goes to the start of row 1", at(5, 0) + "\x0a", "(1,1)"},
      {"and so after text in the status row", at(1, 0) + "ABC\x12\x50\x0a", "(1,1)"},
      {"LF from row 1 keeps its column", at(1, 0) + "ABC\x0a\x09\x09\x0a", "(3,2)"},
      {"VT from row 1 goes to row 24", at(3, 1) + "\x0b", "(3,24)"},
      {"VT from the status row goes to row 24", at(3, 0) + "\x0b", "(3,24)"},
      {"VT inside the page", at(3, 10) + "\x0b", "(3,9)"},
      {"CR keeps the row", at(20, 7) + "\x0d", "(1,7)"},
      {"RS goes home", at(20, 7) + "\x1e", "(1,1)"},
      {"a printable byte moves one column", at(39, 2) + "A", "(40,2)"},
      {"a printable byte in column 40 wraps", at(40, 2) + "A", "(1,3)"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(c.stream);
    EXPECT_EQ(t.cursor(), c.cursor) << c.name;
  }
}

// A background or underline set by ESC waits until a space places it; that space is the delimiter
// and the zone starts to its right. On row 5 only the delimiter at column 9 is drawn, so arriving
// at column 10 gives the green zone, while columns 9 and 11 give background 0.
TEST(ControlCodes, MovementsTakeTheZoneOfTheNewPosition) {
  // A green zone opened at column 9 of row 5, and an underlined black one
  // at column 8 of row 6, with 'x' in it from column 9 to the end of the row.
  const std::string paint = at(9, 5) + "\x1b\x52 ";
  // 0x12 repeats the last character, its count being the next byte less 0x40: 0x5F gives 31 more
  // x, which fill columns 10 to 40.
  const std::string underlined = at(8, 6) + "\x1b\x5a x\x12\x5f";
  struct Case {
    const char* name;
    std::string from, move;
    std::string zone;
  } cases[] = {
      {"BS back beside the delimiter", at(11, 5), "\x08", "fondaffiche 2 soulaffiche 0"},
      {"BS onto the delimiter leaves its zone", at(10, 5), "\x08", "fondaffiche 0 soulaffiche 0"},
      {"HT onto the cell right of it", at(9, 5), "\x09", "fondaffiche 2 soulaffiche 0"},
      {"LF down into the zone", at(10, 4), "\x0a", "fondaffiche 2 soulaffiche 0"},
      {"LF down past the zone's last drawn cell", at(11, 4), "\x0a", "fondaffiche 0 soulaffiche 0"},
      {"VT up into the zone", at(10, 6), "\x0b", "fondaffiche 2 soulaffiche 0"},
      {"CR goes back to the row's first zone", at(10, 5), "\x0d", "fondaffiche 0 soulaffiche 0"},
      {"CR on the underlined row", at(10, 6), "\x0d", "fondaffiche 0 soulaffiche 0"},
      {"BS into the underlined zone", at(11, 6), "\x08", "fondaffiche 0 soulaffiche 1"},
      {"far right in the underlined zone", at(40, 5), "\x0a", "fondaffiche 0 soulaffiche 1"},
      {"in mosaic mode too", at(11, 5), "\x0e\x08", "fondaffiche 2 soulaffiche 0"},
  };
  for (const auto& c : cases) {
    Terminal t;
    // A red background set before the move waits and must stay waiting.
    t.play(paint + underlined + c.from + "\x1b\x51" + c.move);
    // coulfon and attente hold the red that still waits, fondaffiche and soulaffiche the zone in
    // force at the cursor. A move must reload the second pair without placing or dropping the
    // first.
    EXPECT_EQ(t.registers("coulfon attente fondaffiche soulaffiche"),
              "coulfon 4 attente 1 " + c.zone)
        << c.name;
  }
}

// Mode 0 is alphanumeric, 1 mosaic and 2 the single shift. The last case passes through 1, 2 and
// 0: a single shift made in mosaic mode ends in alphanumeric mode, not back in mosaics.
TEST(ControlCodes, ModeChanges) {
  struct Case {
    const char* name;
    std::string stream;
    const char* registers;
  } cases[] = {
      {"SO enters mosaic mode and resets size, inverse and lining",
       "\x1b\x4f\x1b\x5d\x1b\x5a\x0e", "mode 1 hauteur 0 largeur 0 invers 0 souligne 0"},
      {"SI leaves mosaic mode and ends the double size", "\x0e\x1b\x4f\x1b\x5d\x1b\x5a\x0f",
       "mode 0 hauteur 0 largeur 0 invers 0 souligne 0"},
      {"SI in alphanumeric mode ends the double size too", "\x1b\x4f\x0f",
       "mode 0 hauteur 0 largeur 0 invers 0 souligne 0"},
      {"SS2 takes the next character from G2", "\x19",
       "mode 2 hauteur 0 largeur 0 invers 0 souligne 0"},
      {"0x16 acts as SS2", "\x16", "mode 2 hauteur 0 largeur 0 invers 0 souligne 0"},
      {"a G2 character ends the single shift", "\x0e\x19\x41",
       "mode 0 hauteur 0 largeur 0 invers 0 souligne 0"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(c.stream);
    EXPECT_EQ(t.registers("mode hauteur largeur invers souligne"), c.registers) << c.name;
  }
}

// On row 3 the stream puts the opening space in column 1, x in column 2, a plain space in column
// 3, the closing delimiter in column 4 and y in column 5. SI comes before the x, so the underline
// of columns 2 and 3 can come only from the zone.
TEST(ControlCodes, SiEndsTheLiningAttributeNotTheZone) {
  Terminal t;
  t.play(at(1, 3) + "\x1b\x5a \x0fx \x1b\x59 y");
  EXPECT_EQ(t.page().souligne, 0);
  EXPECT_EQ(t.page().soul.get(2, 3), 1) << "the zone opened by the space is underlined";
  EXPECT_EQ(t.page().soul.get(3, 3), 1) << "a space with no change waiting is no delimiter";
  EXPECT_EQ(t.page().soul.get(4, 3), 0) << "a delimiter itself is not underlined";
  EXPECT_EQ(t.page().soul.get(5, 3), 0) << "the underline stops at the next delimiter";
}

// The addressing goes to (1,1) because that is where RS ends; otherwise the two pages would differ
// by their cursor. The literal registers below also catch a reset that is wrong in both in the
// same way.
TEST(ControlCodes, RecordSeparatorResetsTheAttributesAsAnAddressingDoes) {
  const std::string attributes = "\x0e\x1b\x41\x1b\x54\x1b\x4f\x1b\x5d\x1b\x5a";
  Terminal rs, us;
  rs.play(at(5, 5) + attributes + "\x1e");
  us.play(at(5, 5) + attributes + at(1, 1));
  EXPECT_EQ(rs.page(), us.page());
  EXPECT_EQ(rs.registers("cursor coulcar coulfon hauteur largeur mode invers souligne attente"),
            "cursor (1,1) coulcar 15 coulfon 0 hauteur 0 largeur 0 mode 0 invers 0 souligne 0 "
            "attente 0");
}

TEST(ControlCodes, BytesThatChangeNothing) {
  // Codes that take a following byte, such as 0x12, 0x13 and 0x19, do not belong in this list,
  // since they would swallow or change the letter A.
  std::vector<int> ignored = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10,
                              0x11, 0x14, 0x15, 0x17, 0x1A, 0x1C, 0x1D};
  // The same with the parity bit some captures kept.
  for (std::size_t i = 0, n = ignored.size(); i < n; ++i) ignored.push_back(ignored[i] | 0x80);
  // The address and the colour make side effects visible: a byte that moved the cursor would shift
  // the A, and one that reset the attributes would change its colour.
  const std::string before = at(12, 7) + "\x1b\x41";
  Terminal reference;
  reference.play(before + "A");
  for (int b : ignored) {
    Terminal t;
    t.play(before + bytes({b}) + "A");  // the letter shows the byte took nothing after it
    EXPECT_EQ(t.page(), reference.page()) << "byte 0x" << std::hex << b;
    // The pixels are compared as well, since a byte could draw on the screen without touching the
    // page model.
    EXPECT_EQ(t.graphics().framebuffer(), reference.graphics().framebuffer())
        << "byte 0x" << std::hex << b;
  }
}

// A capture that kept the parity bit of a 7-bit line plays as the line
// delivered it: bit 7 of every byte is dropped, in characters, sequences
// and counts alike.
TEST(ControlCodes, ParityBitsAreDropped) {
  // The page mixes letters, ESC sequences, accents, repeat counts, mosaics and cursor addresses,
  // so that bit 7 gets set in every kind of byte.
  const std::string page = "\x0c" + at(3, 4) + "\x1b\x42\x1b\x54 Parit\x19\x42" "e\x12\x43" +
                           "\x0e\x1b\x5a\x7f\x35\x12\x45" + at(1, 0) + "\x19\x23 ok";
  std::string with_parity;
  for (char c : page) {
    const int b = static_cast<unsigned char>(c);
    // __builtin_parity gives 1 for an odd number of one bits: 'P' (0x50, two bits) stays as it is,
    // 'a' (0x61, three bits) becomes 0xE1.
    with_parity += static_cast<char>(__builtin_parity(b) ? b | 0x80 : b);  // even parity
  }
  // Without a changed byte the comparisons below would prove nothing.
  ASSERT_NE(with_parity, page);
  Terminal plain, parity;
  plain.play(page);
  parity.play(with_parity);
  EXPECT_EQ(parity.page(), plain.page());
  EXPECT_EQ(parity.graphics().framebuffer(), plain.graphics().framebuffer());
  // The mosaics record their codes: 0x7F, then 0x35 and its five repeats.
  EXPECT_EQ(parity.row(4), ".. Pariteeee.555555" + std::string(21, '.'));
}

// 0x7F counts as a character even in alphanumeric mode: it fills the whole cell with the
// foreground colour, 15, and moves the cursor on.
TEST(ControlCodes, TheByte7FIsPlaced) {
  Terminal t;
  t.play("\x7f");
  EXPECT_EQ(t.cell(1, 1).ecran, 0x7F);
  EXPECT_EQ(t.cursor(), "(2,1)");
  EXPECT_EQ(t.cell_pixels(1, 1), solid('f'));
}

// 0x13 swallows the a, so b lands in column 1 and column 2 stays empty.
TEST(ControlCodes, SepTakesOneByte) {
  Terminal t;
  t.play("\x13" "ab");
  EXPECT_EQ(t.row(1).substr(0, 2), "b.");
}

}  // namespace
}  // namespace quarmel::videotex::testing

namespace quarmel::videotex::testing {
namespace {

// The cedilla itself takes no cell: the bytes 0x19 0x4B leave the cursor where it is, and the
// model records the plain letter that follows.
TEST(SingleShift, TheCedillaCombinesWithTheNextLetter) {
  Terminal t;
  t.play(at(1, 2) + "Fa\x19\x4b" "cade \x19\x4b" "Ca");
  EXPECT_EQ(t.row(2), "Facade Ca" + std::string(31, '.')) << "the row does not shift";
  // The c of column 3 with the cedilla under it, on dot rows 8 and 9.
  EXPECT_EQ(t.cell_pixels(3, 2).substr(8 * 9, 17), "000f0000/00ff0000");
  // A dot row takes 9 characters in the string, 8 dots and a slash, so 8 * 9 is the start of dot
  // row 8, and 17 characters cover rows 8 and 9. Column 8 holds the capital C, whose cedilla has
  // the same shape.
  EXPECT_EQ(t.cell_pixels(8, 2).substr(8 * 9, 17), "000f0000/00ff0000");
}

}  // namespace
}  // namespace quarmel::videotex::testing
