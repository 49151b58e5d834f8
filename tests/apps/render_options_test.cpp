// The command line of quarmel-render: what each option sets, and the words
// that are refused as bad usage.

#include <gtest/gtest.h>

#include "exporter/options.h"

namespace quarmel::exporter {
namespace {

using Action = ParsedCommandLine::Action;

// With nothing but inputs the parser fills in its defaults. A jobs count of 0 can only mean that
// -j was not given, since "-j 0" is refused as bad usage below.
TEST(RenderOptions, DefaultsForJustInputs) {
  const auto r = parse_command_line({"a.vdt", "dir"});
  ASSERT_EQ(r.action, Action::run);
  const Options& o = r.options;
  EXPECT_EQ(o.area, Area::page);
  EXPECT_EQ(o.format, Format::png);
  EXPECT_EQ(o.scale, 1);
  EXPECT_FALSE(o.grey);
  EXPECT_FALSE(o.blink_hidden);
  EXPECT_FALSE(o.continued);
  EXPECT_FALSE(o.quiet);
  EXPECT_EQ(o.jobs, 0);
  // An unset output is told apart from an empty one: -o with an empty word is refused, so it
  // cannot stand for "no output given".
  EXPECT_FALSE(o.output.has_value());
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.vdt", "dir"}));
}

// Three command lines that must give the same options. Between them they cover a value as the next
// word, after an equals sign, and joined to a short option (-j4, -oout), as well as --grey beside
// --gray and -q beside --quiet.
TEST(RenderOptions, EveryOptionInBothSpellings) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--area", "screen", "--scale", "3", "--grey", "--format", "json", "-j", "4", "-o",
            "out", "-q", "p"},
           {"--area=screen", "--scale=3", "--gray", "--format=json", "-j4", "-oout", "--quiet",
            "p"},
           {"--jobs=4", "--output=out", "--area", "screen", "--scale", "3", "--grey", "--format",
            "json", "-q", "p"}}) {
    const auto r = parse_command_line(args);
    ASSERT_EQ(r.action, Action::run) << r.error;
    EXPECT_EQ(r.options.area, Area::screen);
    EXPECT_EQ(r.options.scale, 3);
    EXPECT_TRUE(r.options.grey);
    EXPECT_EQ(r.options.format, Format::json);
    EXPECT_EQ(r.options.jobs, 4);
    // The output is optional, and an unset one never equals a string, so this also fails when -o
    // was not taken in at all.
    EXPECT_EQ(r.options.output, "out");
    EXPECT_TRUE(r.options.quiet);
    EXPECT_EQ(r.options.inputs, std::vector<std::string>{"p"});
  }
}

// The last row gives the option twice: hidden first, then visible, and the result is not hidden,
// so a later value replaces an earlier one.
TEST(RenderOptions, BlinkPhase) {
  for (const auto& [args, hidden] : std::vector<std::pair<std::vector<std::string>, bool>>{
           {{"--blink", "hidden", "p"}, true},
           {{"--blink=hidden", "p"}, true},
           {{"--blink", "visible", "p"}, false},
           {{"--blink=hidden", "--blink=visible", "p"}, false}}) {
    const auto r = parse_command_line(args);
    ASSERT_EQ(r.action, Action::run) << r.error;
    EXPECT_EQ(r.options.blink_hidden, hidden) << args[0];
  }
}

// After the double dash, -o no longer asks for a value and --grey no longer sets anything. Both
// become input names, in the order given.
TEST(RenderOptions, DoubleDashEndsTheOptions) {
  const auto r = parse_command_line({"--", "-o", "--grey"});
  ASSERT_EQ(r.action, Action::run);
  EXPECT_EQ(r.options.inputs, (std::vector<std::string>{"-o", "--grey"}));
  EXPECT_FALSE(r.options.grey);
}

// None of these lines names a page, which would be a usage error by itself, so help and version
// must be decided before the inputs are checked.
TEST(RenderOptions, HelpAndVersionWinOverEverythingElse) {
  EXPECT_EQ(parse_command_line({"--help"}).action, Action::help);
  EXPECT_EQ(parse_command_line({"--scale", "2", "-h"}).action, Action::help);
  EXPECT_EQ(parse_command_line({"--version"}).action, Action::version);
  EXPECT_NE(version_text().find("quarmel-render "), std::string::npos);
}

// Each row pairs a command line with words the error must contain. The rest of the wording is free
// to change. An empty value names the option at fault, while an absent one says "needs a value". A
// flag given a value, as in --grey=yes, counts as an unknown option.
TEST(RenderOptions, BadUsageIsRefusedWithAReason) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--scale", "0", "p"}, "--scale"},
      {{"--scale", "9", "p"}, "--scale"},
      {{"--scale", "2x", "p"}, "--scale"},
      {{"--scale", "", "p"}, "--scale"},
      {{"--scale"}, "needs a value"},
      {{"-j", "0", "p"}, "-j"},
      {{"-j", "many", "p"}, "-j"},
      {{"--area", "window", "p"}, "--area"},
      {{"--blink", "off", "p"}, "--blink"},
      {{"--blink"}, "needs a value"},
      {{"--format", "gif", "p"}, "--format"},
      {{"-o", "", "p"}, "-o"},
      {{"--frobnicate", "p"}, "unknown option"},
      {{"--grey=yes", "p"}, "unknown option"},
      {{"-x", "p"}, "unknown option"},
      {{}, "no page file"},
      {{"--grey"}, "no page file"},
      {{"--continue", "-j", "2", "p"}, "--continue"},
      {{"-o", "-", "a", "b"}, "-o - writes one page to standard output"},
      {{"-o-", "a", "b", "c"}, "not 3"},
  };
  for (const auto& [args, reason] : cases) {
    const auto r = parse_command_line(args);
    // Brackets keep an empty argument visible in a failure: --scale, an empty word and p print as
    // " [--scale] [] [p]".
    std::string joined;
    for (const auto& a : args) joined += " [" + a + "]";
    EXPECT_EQ(r.action, Action::usage_error) << joined;
    EXPECT_NE(r.error.find(reason), std::string::npos) << joined << ": " << r.error;
  }
}

// A lone dash after -o is its value and not another option. It is stored as it stands.
TEST(RenderOptions, TextFormatsAndStandardOutput) {
  for (const auto& [word, format] :
       {std::pair{"text", Format::text}, std::pair{"ansi", Format::ansi}}) {
    const auto r = parse_command_line({"--format", word, "-o", "-", "page"});
    ASSERT_EQ(r.action, Action::run) << r.error;
    EXPECT_EQ(r.options.format, format);
    EXPECT_EQ(r.options.output, "-");
  }
}

// The counterpart of the refused row with -j 2: one job is accepted together with --continue, even
// with several inputs.
TEST(RenderOptions, ContinueWithOneJobIsFine) {
  const auto r = parse_command_line({"--continue", "-j", "1", "a", "b"});
  ASSERT_EQ(r.action, Action::run) << r.error;
  EXPECT_TRUE(r.options.continued);
}

}  // namespace
}  // namespace quarmel::exporter
