// Escape sequences: how many further bytes each one takes, and what it
// sets.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

TEST(EscapeSequences, EachTakesItsFurtherBytesAndNoMore) {
  // After the sequence come the letters "abcd": those the sequence did not
  // take are drawn from column 1.
  struct Case {
    std::string sequence;
    const char* drawn;
  } cases[] = {
      {bytes({0x1B, 0x20}), "cd"},         {bytes({0x1B, 0x28}), "bcd"},
      {bytes({0x1B, 0x28, 0x20}), "bcd"},  {bytes({0x1B, 0x29}), "bcd"},
      {bytes({0x1B, 0x29, 0x20}), "bcd"},  {bytes({0x1B, 0x35}), "bcd"},
      {bytes({0x1B, 0x36}), "bcd"},        {bytes({0x1B, 0x3A}), "cd"},
      {bytes({0x1B, 0x40}), "abcd"},       {bytes({0x1B, 0x47}), "abcd"},
      {bytes({0x1B, 0x4C}), "abcd"},       {bytes({0x1B, 0x50}), "abcd"},
      {bytes({0x1B, 0x59}), "abcd"},       {bytes({0x1B, 0x5A}), "abcd"},
      {bytes({0x1B, 0x5C}), "abcd"},       {bytes({0x1B, 0x5D}), "abcd"},
      {bytes({0x1B, 0x21}), "abcd"},       {bytes({0x1B, 0x48}), "abcd"},
      {bytes({0x1B, 0x58}), "abcd"},       {bytes({0x1B, 0x7F}), "abcd"},
      // The protocol sequences PRO1, PRO2, PRO3 and ESC 0x23.
      {bytes({0x1B, 0x39}), "bcd"},        {bytes({0x1B, 0x3B}), "d"},
      {bytes({0x1B, 0x23}), "cd"},
      // CSI: parameters up to a final byte 0x40..0x7E.
      {bytes({0x1B, 0x5B}), "bcd"},
      {bytes({0x1B, 0x5B, '1', '2', ';', '3'}), "bcd"},
      {bytes({0x1B, 0x5B, '2', 0x4A}), "abcd"},
      {bytes({0x1B, 0x5B, 0x3F, 0x20, 0x7E}), "abcd"},
      {bytes({0x1B, 0x80}), "abcd"},       {bytes({0x1B, 0xFF}), "abcd"},
      // ESC ESC: the second ESC is taken and starts nothing.
      {bytes({0x1B, 0x1B}), "abcd"},
      // ESC US: the US is taken, so "ab" are no row and column bytes.
      {bytes({0x1B, 0x1F}), "abcd"},
      // A control code among the further bytes is lost.
      {bytes({0x1B, 0x20, 0x0C, 0x1F}), "abcd"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(c.sequence + "abcd");
    const std::string drawn = c.drawn;
    EXPECT_EQ(t.row(1).substr(0, 5), drawn + std::string(5 - drawn.size(), '.'))
        << "ESC 0x" << std::hex << (static_cast<int>(c.sequence[1]) & 0xFF);
  }
}

using Register = std::int8_t page::Page::*;

struct SetCase {
  std::string stream;
  std::vector<std::pair<Register, int>> expected;
};

TEST(EscapeSequences, Actions) {
  const SetCase cases[] = {
      {"\x1b\x40", {{&page::Page::coulcar, 0}}},
      {"\x1b\x41", {{&page::Page::coulcar, 4}}},
      {"\x1b\x42", {{&page::Page::coulcar, 2}}},
      {"\x1b\x43", {{&page::Page::coulcar, 14}}},
      {"\x1b\x44", {{&page::Page::coulcar, 1}}},
      {"\x1b\x45", {{&page::Page::coulcar, 5}}},
      {"\x1b\x46", {{&page::Page::coulcar, 3}}},
      {"\x1b\x41\x1b\x47", {{&page::Page::coulcar, 15}}},
      {"\x1b\x57\x1b\x50", {{&page::Page::coulfon, 0}}},
      {"\x1b\x51", {{&page::Page::coulfon, 4}, {&page::Page::fondaffiche, 0}}},
      {"\x1b\x52", {{&page::Page::coulfon, 2}}},
      {"\x1b\x53", {{&page::Page::coulfon, 14}}},
      {"\x1b\x54", {{&page::Page::coulfon, 1}}},
      {"\x1b\x55", {{&page::Page::coulfon, 5}}},
      {"\x1b\x56", {{&page::Page::coulfon, 3}}},
      {"\x1b\x57", {{&page::Page::coulfon, 15}}},
      {"\x1b\x4d", {{&page::Page::hauteur, 1}, {&page::Page::largeur, 0}}},
      {"\x1b\x4e", {{&page::Page::hauteur, 0}, {&page::Page::largeur, 1}}},
      {"\x1b\x4f", {{&page::Page::hauteur, 1}, {&page::Page::largeur, 1}}},
      {"\x1b\x4f\x1b\x4c", {{&page::Page::hauteur, 0}, {&page::Page::largeur, 0}}},
      // Background and underline changes wait for a delimiter.
      {"\x1b\x51", {{&page::Page::attente, 1}}},
      {"\x1b\x5a", {{&page::Page::souligne, 1}, {&page::Page::soulaffiche, 0},
                     {&page::Page::attente, 1}}},
      {"\x1b\x5a ", {{&page::Page::soulaffiche, 1}, {&page::Page::attente, 0}}},
      {"\x1b\x5a \x1b\x59", {{&page::Page::souligne, 0}, {&page::Page::soulaffiche, 1},
                               {&page::Page::attente, 1}}},
      {"\x1b\x5a \x1b\x59 ", {{&page::Page::soulaffiche, 0}}},
      {"\x1b\x41", {{&page::Page::attente, 0}}},
      {"\x1b\x5d", {{&page::Page::invers, 1}}},
      {"\x1b\x5d\x1b\x5c", {{&page::Page::invers, 0}}},
      // Set designations.
      {"\x1b\x28\x20\x42", {{&page::Page::queljeu0, 1}, {&page::Page::queljeu1, 0}}},
      {"\x1b\x28\x20\x42\x1b\x28\x40", {{&page::Page::queljeu0, 0}}},
      {"\x1b\x28\x41", {{&page::Page::queljeu0, 0}}},
      {"\x1b\x28\x20\x42\x1b\x28\x41", {{&page::Page::queljeu0, 1}}},
      {"\x1b\x28\x20\x43", {{&page::Page::queljeu0, 0}}},
      {"\x1b\x29\x20\x43", {{&page::Page::queljeu1, 1}, {&page::Page::queljeu0, 0}}},
      {"\x1b\x29\x20\x43\x1b\x29\x63", {{&page::Page::queljeu1, 0}}},
      {"\x1b\x29\x20\x44", {{&page::Page::queljeu1, 0}}},
      {"\x1b\x29\x20\x43\x1b\x29\x40", {{&page::Page::queljeu1, 1}}},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.play(c.stream);
    for (const auto& [reg, value] : c.expected) {
      EXPECT_EQ(t.page().*reg, value) << "after the bytes of case " << (&c - cases);
    }
  }
}

TEST(EscapeSequences, TheEndOfTheStreamCompletesASequence) {
  // The missing second byte reads as 0xFF: nothing happens, nothing hangs.
  Terminal t;
  t.play("\x1b");
  Terminal fresh;
  EXPECT_EQ(t.page(), fresh.page());
  t.play("\x1b\x28\x20");
  EXPECT_EQ(t.page(), fresh.page());
}

}  // namespace
}  // namespace quarmel::videotex::testing
