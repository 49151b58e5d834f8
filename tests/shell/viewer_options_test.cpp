// The viewer's options: taken off before the argument, `--` ending them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/viewer_options.h"

namespace quarmel::shell {
namespace {

using Action = ViewerCommandLine::Action;
using Words = std::vector<std::string>;

// Parsing stops at the first word that is not an option, so {"a.vdt", "--speed", "1200"} leaves
// speed 0 and all three words in args. `--` is dropped and ends the options early, which lets
// "-page.vdt" through as an argument; a lone "-" is one too. Of two --speed options the last
// counts: 4800 then 0 gives 0, as max does.
TEST(ViewerOptions, OptionsComeOffTheFrontAndTheRestIsLeft) {
  const struct {
    Words words;
    Action action;
    int speed;
    Words rest;
  } cases[] = {
      {{}, Action::run, 0, {}},
      {{"a.vdt"}, Action::run, 0, {"a.vdt"}},
      {{"a", "b"}, Action::run, 0, {"a", "b"}},  // two arguments: the usage text, as before
      {{"--speed", "1200", "a.vdt"}, Action::run, 1200, {"a.vdt"}},
      {{"--speed=9600"}, Action::run, 9600, {}},
      {{"--speed", "max", "*.vtx"}, Action::run, 0, {"*.vtx"}},
      {{"--speed", "4800", "--speed", "0"}, Action::run, 0, {}},
      {{"--", "-page.vdt"}, Action::run, 0, {"-page.vdt"}},
      {{"--speed", "300", "--", "--help"}, Action::run, 300, {"--help"}},
      {{"-"}, Action::run, 0, {"-"}},
      {{"a.vdt", "--speed", "1200"}, Action::run, 0, {"a.vdt", "--speed", "1200"}},
      {{"--help", "--bogus"}, Action::help, 0, {}},
      {{"-h"}, Action::help, 0, {}},
      {{"--version"}, Action::version, 0, {}},
      {{"-V", "x"}, Action::version, 0, {}},
  };
  for (const auto& c : cases) {
    const ViewerCommandLine r = parse_viewer_options(c.words);
    const std::string what = ::testing::PrintToString(c.words);
    EXPECT_EQ(r.action, c.action) << what;
    // For help and version neither speed nor args is compared, so the 0 and {} in those rows are
    // only fillers.
    if (c.action != Action::run) continue;
    EXPECT_EQ(r.speed, c.speed) << what;
    EXPECT_EQ(r.args, c.rest) << what;
  }
}

// 299 and 1000001 lie one step outside the accepted range. Control bytes of a bad word must appear
// in the message as \x escapes, so that printing it sends no control sequence to the terminal.
TEST(ViewerOptions, BadOptionsAreUsageErrorsNamingWhatIsWrong) {
  const struct {
    Words words;
    const char* says;
  } cases[] = {
      {{"--speed"}, "--speed needs a value"},
      {{"--speed", "fast"}, "not 'fast'"},
      {{"--speed", "299"}, "from 300 to 1000000"},
      {{"--speed=1000001"}, "not '1000001'"},
      {{"--speed="}, "not ''"},
      {{"-x", "a.vdt"}, "unknown option '-x'"},
      {{"--speed\x1b[2J"}, "unknown option '--speed\\x1b[2J'"},
      {{"--x\xc2\x9b" "2J"}, "unknown option '--x\\xc2\\x9b2J'"},  // a C1 control in UTF-8
      {{"--speed", "\x7f"}, "not '\\x7f'"},
  };
  for (const auto& c : cases) {
    const ViewerCommandLine r = parse_viewer_options(c.words);
    EXPECT_EQ(r.action, Action::usage_error) << c.says;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

TEST(ViewerOptions, TheHelpNamesTheOptionsAndTheSpeedKey) {
  const std::string help = viewer_help_text();
  // Each word only has to occur somewhere in the text, so layout and wording around it can change.
  for (const char* word : {"--speed BITS", "--help", "--version", "--", "F1", "F2", "F3", "F5",
                           "Escape", "Enter"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace quarmel::shell
