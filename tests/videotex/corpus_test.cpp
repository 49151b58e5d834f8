// Real page files, when they are at hand (../shared/corpus beside the
// project): each plays to its end on a fresh viewer, and on top of the
// page before it as the viewer plays them, drawing nothing outside the page
// area and its status row and leaving the border column and row 25 as a
// reset left them. Skipped when the pages are absent.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "terminal.h"

namespace quarmel::videotex::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpus_pages() {
  const fs::path root = fs::path(QUARMEL_SOURCE_DIR) / ".." / "shared" / "corpus";
  std::vector<fs::path> pages;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return pages;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.ends_with(".png") || name.ends_with(".md")) continue;
    if (entry.path().parent_path().filename() == ".thumbnails") continue;
    pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empty when all is well, otherwise what went wrong first.
std::string off_page_damage(Terminal& t) {
  const int left = render::cell_x(1), right = render::cell_x(40) + 7;
  const int top = render::cell_y(0), bottom = render::cell_y(24) + 9;
  for (int y = 0; y < platform::kScreenHeight; ++y) {
    for (int x = 0; x < platform::kScreenWidth; ++x) {
      const bool inside = x >= left && x <= right && y >= top && y <= bottom;
      if (!inside && t.pixel(x, y) != 0) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  for (int y = 0; y < page::kRows; ++y) {
    if (!(t.cell(0, y) == kResetCell)) return "border cell of row " + std::to_string(y);
  }
  for (int x = 0; x < page::kColumns; ++x) {
    if (!(t.cell(x, page::kRows - 1) == kResetCell)) {
      return "row 25 cell of column " + std::to_string(x);
    }
  }
  return "";
}

TEST(Corpus, RealPagesStayOnThePage) {
  const std::vector<fs::path> pages = corpus_pages();
  if (pages.empty()) GTEST_SKIP() << "no page files at ../shared/corpus";
  Terminal one_after_another;
  for (const fs::path& path : pages) {
    const std::string bytes = contents(path);
    Terminal fresh;
    fresh.play(bytes);
    EXPECT_EQ(off_page_damage(fresh), "") << path;
    one_after_another.play(bytes);
    EXPECT_EQ(off_page_damage(one_after_another), "") << "after " << path;
  }
}

}  // namespace
}  // namespace quarmel::videotex::testing
