// DOS wildcard matching: part against part, case ignored, and no
// exponential backtracking.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/runtime.h"

namespace quarmel::platform {
namespace {

// One row of the table: the pattern, the name it is tried on, and whether the two should match.
struct MatchCase {
  const char* pattern;
  const char* name;
  bool match;
};

// The extension starts at the last dot: "a.b.vdt" splits into "a.b" and "vdt", so "*.vdt" takes
// it. A name without a dot has an empty extension, which "*." demands and "*.*" accepts. "." and
// ".." count as having none, while ".hidden" has the extension "hidden".
const MatchCase kMatches[] = {
    {"*.vdt", "PAGE.VDT", true},
    {"*.vdt", "page.vdt", true},
    {"*.VDT", "Accueil_Pinky.vdt", true},
    {"*.vdt", "a.b.vdt", true},
    {"*.vdt", "page.vdtx", false},
    {"*.vdt", "page", false},
    {"*.vdt", "vdt", false},
    {"*.*", "PAGE", true},
    {"*.*", "E.ADRESSEUTILE1.vtx", true},
    {"*.*", ".", true},
    {"*.*", "..", true},
    {"*", "PAGE.VDT", true},
    {"*", "..", true},
    {"*.", "PAGE", true},
    {"*.", ".", true},
    {"*.", "..", true},
    {"*.", "PAGE.VDT", false},
    {"*.", "E.PLAGE", false},
    {"*.", ".hidden", false},
    {"E.*", "E.PLAGE", true},
    {"E.*", "e.plage", true},
    {"E.*", "E.ADRESSEUTILE1.vtx", false},  // name part "E.ADRESSEUTILE1"
    {"E.ADRESSE*.vtx", "E.ADRESSEUTILE1.vtx", true},
    {"P?GE.VDT", "PAGE.VDT", true},
    {"P?GE.VDT", "PGE.VDT", false},
    {"P?GE.VDT", "PAAGE.VDT", false},
    {"?.vdt", "\xC3\xA9.vdt", true},  // é is one character
    {"PAGE", "PAGE", true},
    {"PAGE", "PAGE.VDT", false},
    {"P*E.V*", "PAGE.VTX", true},
    {"P*E.V*", "PAGES.VTX", false},
    {"", "PAGE", false},
};

TEST(WildcardMatch, MatchesAsDos) {
  for (const MatchCase& c : kMatches) {
    // Names the failing pair, since the expectation below prints only its own expression.
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match);
  }
}

// The name holds no 'b', so the first pattern can fail only once no placement of its stars is
// left; trying each one separately would never end in practice.
TEST(WildcardMatch, ManyStarsStayFast) {
  std::string name(20000, 'a');
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(wildcard_match("*a*a*a*a*a*a*a*a*b", name));
  EXPECT_TRUE(wildcard_match("*a*a*a*a*a*a*a*a*", name));
  auto elapsed = std::chrono::steady_clock::now() - start;
  // One limit covers both calls, the failing and the matching one.
  EXPECT_LT(elapsed, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace quarmel::platform
