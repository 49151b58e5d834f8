// The exporter's messages name files whose names may hold control
// characters: they must reach the terminal as text, never as commands.

#include <gtest/gtest.h>

#include "exporter/printable.h"
#include "render_support.h"

namespace quarmel::testing {
namespace {

TEST(RenderMessages, ControlCharactersInNamesAreShownAsEscapes) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"E.PLAGE", "E.PLAGE"},
      {"caf\xc3\xa9.vdt", "caf\xc3\xa9.vdt"},                 // UTF-8 letters stay
      {"a\x1b[2Jb", "a\\x1b[2Jb"},                            // an escape sequence
      {"tab\there\nnew", "tab\\x09here\\x0anew"},             // controls
      {"del\x7f", "del\\x7f"},
      {"c1\xc2\x9b" "31m", "c1\\xc2\\x9b31m"},                // CSI as a UTF-8 C1 control
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},                       // not a control
      {"\xff\xfe", "\xff\xfe"},                               // other bytes as they are
  };
  for (const auto& c : cases) EXPECT_EQ(exporter::printable(c.name), c.shown) << c.shown;
}

TEST(RenderMessages, AMissingFileWithAnEscapeInItsNameIsNamedHarmlessly) {
  TempDir t;
  const std::string name = t / "in/x\x1b]0;title\x07y";
  const RunResult r = run_render({name, "-o", t / "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("x\\x1b]0;title\\x07y"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace quarmel::testing
