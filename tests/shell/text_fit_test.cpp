// Fitting texts into the boxes: a text that fits is kept whole, a longer
// one keeps its end (path) or its start (list names) with one marker
// character, 0xAE or 0xAF, where it was cut.

#include <gtest/gtest.h>

#include "shell/shell.h"

namespace quarmel::shell {
namespace {

struct FitCase {
  std::string text;
  std::size_t width;
  std::string want_end, want_start;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, CutsAtTheWidthWithAMarker) {
  const FitCase& c = GetParam();
  const std::string end = fit_end(c.text, c.width);
  const std::string start = fit_start(c.text, c.width);
  EXPECT_EQ(end, c.want_end);
  EXPECT_EQ(start, c.want_start);
  EXPECT_LE(end.size(), c.width);
  EXPECT_LE(start.size(), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Fit,
    ::testing::Values(FitCase{"", 5, "", ""},
                      FitCase{"ABCDE", 5, "ABCDE", "ABCDE"},
                      FitCase{"ABCDEF", 5, "\xAE" "CDEF", "ABCD\xAF"},
                      FitCase{"ABCDEF", 1, "\xAE", "\xAF"},
                      FitCase{"ABCDEF", 0, "", ""}));

TEST(FitEnd, APathTooLongForThePathBoxKeepsItsFileName) {
  const std::string path = "C:\\" + std::string(100, 'd') + "\\PAGE.VDT";
  const std::string shown = fit_end(path, 72);
  ASSERT_EQ(shown.size(), 72u);
  EXPECT_EQ(shown.front(), '\xAE');
  EXPECT_EQ(shown.substr(shown.size() - 9), "\\PAGE.VDT");
}

}  // namespace
}  // namespace quarmel::shell
