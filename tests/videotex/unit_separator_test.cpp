// US sequences: the attribute reset, cursor addressing in both forms, the
// bank designation, and the cursor they may leave off the page.

#include <gtest/gtest.h>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

TEST(CursorAddressing, BothForms) {
  struct Case {
    std::string stream;
    std::string cursor;
  } cases[] = {
      {bytes({0x1F, 0x41, 0x41}), "(1,1)"},
      {bytes({0x1F, 0x40, 0x41}), "(1,0)"},   // the status row
      {bytes({0x1F, 0x58, 0x68}), "(40,24)"},
      {bytes({0x1F, 0x32, 0x34}), "(1,24)"},  // decimal: row 24, column 1
      {bytes({0x1F, 0x30, 0x35}), "(1,5)"},
      {bytes({0x1F, 0x31, 0x39}), "(1,19)"},
      // Addresses outside rows 0..24 and columns 1..40 are ignored.
      {bytes({0x1F, 0x32, 0x39}), "(20,12)"},  // row 29
      {bytes({0x1F, 0x59, 0x41}), "(20,12)"},  // row 25
      {bytes({0x1F, 0x41, 0x69}), "(20,12)"},  // column 41
      {bytes({0x1F, 0x41, 0x40}), "(20,12)"},  // column 0
      {bytes({0x1F, 0x45, 0x25}), "(20,12)"},  // neither form
      {bytes({0x1F, 0x23, 0x1F}), "(20,12)"},  // row 0x23 with a control as column
      {bytes({0x1F}), "(20,12)"},              // the stream ends: both bytes are 0xFF
      {bytes({0x1F, 0x41}), "(20,12)"},
      {bytes({0x1F, 0x80, 0x80}), "(20,12)"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(at(20, 12) + c.stream);
    EXPECT_EQ(t.cursor(), c.cursor) << "US " << std::hex << (int(c.stream[1]) & 0xFF) << " "
                                    << (c.stream.size() > 2 ? int(c.stream[2]) & 0xFF : -1);
  }
}

TEST(CursorAddressing, TheRowAndColumnBytesAreNeverDrawn) {
  Terminal t;
  t.play(bytes({0x1F, 0x45, 0x4A}) + "X");
  EXPECT_EQ(t.cell(10, 5).ecran, 'X');
  EXPECT_EQ(t.row(1), std::string(40, '.'));
}

TEST(UnitSeparator, OnlyACursorAddressingResetsTheAttributes) {
  // Colours, double size, inverse, a waiting underline and mosaic mode.
  const std::string attributes = "\x1b\x41\x1b\x54\x1b\x4f\x1b\x5d\x1b\x5a\x0e";
  // SO ended the double size, the inverse and the lining already; the
  // designations of the sets stay.
  const std::string reset = "coulcar 15 coulfon 0 attente 0 mode 0 queljeu0 1 queljeu1 1";
  const std::string kept = "coulcar 4 coulfon 1 attente 1 mode 1 queljeu0 1 queljeu1 1";
  struct Case {
    const char* name;
    std::string sequence;
    std::string registers;
  } cases[] = {
      {"an addressing", bytes({0x1F, 0x41, 0x41}), reset},
      {"a designation", bytes({0x1F, 0x23, 0x20, 0x20, 0x20, 0x42, 0x49}), kept},
      {"a download", bytes({0x1F, 0x23, 0x41, 0x40}) + std::string(14, 0x40) + '\0', kept},
      {"an address outside the page", bytes({0x1F, 0x59, 0x41}), kept},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play("\x1b\x28\x20\x42\x1b\x29\x20\x43" + attributes + c.sequence);
    EXPECT_EQ(t.registers("coulcar coulfon attente mode queljeu0 queljeu1"), c.registers)
        << c.name;
  }
  Terminal t;
  t.play("\x1b\x4f\x1b\x5d\x1b\x5a" + bytes({0x1F, 0x41, 0x41}));
  EXPECT_EQ(t.registers("hauteur largeur invers souligne"),
            "hauteur 0 largeur 0 invers 0 souligne 0");
}

TEST(CursorAddressing, TakesTheZoneOfTheNewPosition) {
  // A red zone from column 9 of row 5, with 'y' drawn in it up to column
  // 29; a magenta underlined one from column 8 of row 6, with an 'x' in it.
  const std::string page =
      at(9, 5) + "\x1b\x51 y\x12\x53" + at(8, 6) + "\x1b\x55\x1b\x5a x";
  struct Case {
    const char* name;
    std::string address;
    const char* zone;
  } cases[] = {
      {"beside the red delimiter", at(10, 5), "fondaffiche 4 soulaffiche 0"},
      {"further right in the red zone", at(30, 5), "fondaffiche 4 soulaffiche 0"},
      {"past its last drawn cell", at(31, 5), "fondaffiche 0 soulaffiche 0"},
      {"past the underlined zone's", at(11, 6), "fondaffiche 0 soulaffiche 0"},
      {"on the delimiter itself", at(9, 5), "fondaffiche 0 soulaffiche 0"},
      {"in the underlined zone", at(10, 6), "fondaffiche 5 soulaffiche 1"},
      {"at column 1", at(1, 5), "fondaffiche 0 soulaffiche 0"},
      {"decimal form goes to column 1", bytes({0x1F, 0x30, 0x35}), "fondaffiche 0 soulaffiche 0"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(page + c.address);
    // coulfon 0: the attributes are reset.
    EXPECT_EQ(t.registers("coulfon fondaffiche soulaffiche"), "coulfon 0 " + std::string(c.zone))
        << c.name;
  }
}

TEST(CursorAddressing, ClearsAPendingBackground) {
  // A green space validated fondaffiche = 2; addressing to an empty place
  // sets it back to 0.
  Terminal t;
  t.play("\x1b\x52 " + at(20, 20));
  EXPECT_EQ(t.page().fondaffiche, 0);
}

TEST(Designation, TheThirdByteNamesTheBank) {
  struct Case {
    std::string stream;
    int jeudrcs;
  } cases[] = {
      {bytes({0x1F, 0x23, 0x20, 0x20, 0x20, 0x43, 0x49}), 2},
      {bytes({0x1F, 0x23, 0x20, 0x20, 0x20, 0x44, 0x49}), 1},
      {bytes({0x1F, 0x23, 0x20, 0x20, 0x20, 0x43, 0x49, 0x1F, 0x23, 0x20, 0x20, 0x20, 0x42,
              0x49}),
       1},
      {bytes({0x1F, 0x23, 0x20, 0x20, 0x20, 0x43, 0x49, 0x1F, 0x23, 0x20, 0x20, 0x20, 0x44,
              0x49}),
       2},
      {bytes({0x1F, 0x23, 0x20, 0x43, 0x20, 0x20, 0x49}), 1},  // only the third byte counts
      {bytes({0x1F, 0x23, 0x20, 0x20, 0x20}), 1},              // the stream ends first
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(c.stream);
    EXPECT_EQ(t.page().jeudrcs, c.jeudrcs);
  }
}

TEST(Designation, TakesExactlyFourBytes) {
  Terminal t;
  t.play(at(5, 3) + bytes({0x1F, 0x23, 0x20, 'a', 'b', 'c', 'd'}) + "e");
  EXPECT_EQ(t.row(3), "....e" + std::string(35, '.'));
}

// Neither a designation nor a download moves the cursor: what follows them
// goes where the cursor was.
TEST(UnitSeparator, DesignationAndDownloadLeaveTheCursor) {
  const std::string designation = bytes({0x1F, 0x23, 0x20, 0x20, 0x20, 0x42, 0x49});
  const std::string download = bytes({0x1F, 0x23, 0x7F, 0x40}) + std::string(14, 0x40) + '\0';
  struct Case {
    const char* name;
    std::string stream;
    std::string cursor;
    int column, row, ecran;
  } cases[] = {
      {"a letter", designation + "A", "(8,4)", 7, 4, 'A'},
      {"a letter after a download", download + "A", "(8,4)", 7, 4, 'A'},
      {"a repetition", "Q" + designation + "\x12\x42", "(10,4)", 9, 4, 'Q'},
      {"a backspace", designation + "\x08" "A", "(7,4)", 6, 4, 'A'},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(at(7, 4) + c.stream);
    EXPECT_EQ(t.cursor(), c.cursor) << c.name;
    EXPECT_EQ(t.cell(c.column, c.row).ecran, c.ecran) << c.name;
  }
}

}  // namespace
}  // namespace quarmel::videotex::testing
