// The quarmel-render program as a user runs it: exit status, what it says
// on standard error, and which pictures it leaves.

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/render_support.h"
#include "platform/png.h"

namespace quarmel::testing {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A function that returns a value cannot use ASSERT_TRUE, so a failed read is recorded and the
// caller goes on with whatever png then holds. Callers that index into the picture assert its size
// first where it matters.
platform::DecodedPng decoded(const std::string& path) {
  platform::DecodedPng png;
  std::string error;
  EXPECT_TRUE(platform::read_png(path, png, error)) << path << ": " << error;
  return png;
}

TEST(RenderCli, HelpVersionAndBadUsage) {
  const RunResult help = run_render({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.out, "usage: quarmel-render"));
  EXPECT_EQ(run_render({"--version"}).status, 0);
  // A scale of 0 or 9, no arguments at all and an unknown option are usage errors: status 2, with
  // the usage text on standard error. Pages that fail give status 1 in the tests below.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--scale", "9", "x"}, {"--scale", "0", "x"}, {}, {"--bogus", "x"}}) {
    const RunResult r = run_render(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "usage: quarmel-render")) << r.err;
  }
}

TEST(RenderCli, OnePageNextToItselfAndToAnOutputFile) {
  TempDir t;
  write_file(t / "E.PAGE", page_text("Bonjour"));
  RunResult r = run_render({"-q", t / "E.PAGE"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");  // --quiet: no summary
  // The extension is added to the full name, so E.PAGE becomes E.PAGE.png. A page is 40 columns of
  // 8 dots by 25 rows of 10, hence 320 by 250.
  const auto png = decoded(t / "E.PAGE.png");
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 250);
  // With a single page, -o names the picture itself. Leaving out -q brings the summary back on
  // standard error.
  r = run_render({t / "E.PAGE", "-o", t / "other.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(t / "other.png"), read_file(t / "E.PAGE.png"));
  EXPECT_TRUE(contains(r.err, "1 written, 0 failed")) << r.err;
}

TEST(RenderCli, PageNamesAsArchivesHaveThem) {
  TempDir t;
  const std::vector<std::string> names = {"E.INT.2", "x:y", "with space", "\xc3\xa9t\xc3\xa9",
                                          "c:relative", "-dash"};
  std::vector<std::string> args = {"-q", "--"};
  for (const auto& n : names) {
    write_file(t / n, page_text("Page"));
    args.push_back(t / n);
  }
  const RunResult r = run_render(args);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& n : names) {
    const auto png = decoded(t / (n + ".png"));
    ASSERT_EQ(png.width, 320) << n;
    // White dots show that the text of the page was really played; a picture of the right size
    // alone could be an empty page.
    EXPECT_NE(std::count(png.indices.begin(), png.indices.end(), 15), 0) << n;
  }
  // The runtime reads a backslash as a separator: such a name is refused
  // with the reason, not played as some other file.
  write_file(t / "a\\b", page_text("x"));
  const RunResult bs = run_render({"-q", t / "a\\b"});
  // The refusal counts as a failed page, status 1, and not as bad usage, status 2.
  EXPECT_EQ(bs.status, 1);
  EXPECT_TRUE(contains(bs.err, "backslash")) << bs.err;
}

TEST(RenderCli, AMissingFileIsNamedAndTheOthersAreWritten) {
  TempDir t;
  write_file(t / "in/a", page_text("A"));
  write_file(t / "in/b", page_text("B"));
  // With several inputs -o is a directory and each picture takes the bare file name, in/a giving
  // out/a.png. The missing file stands between two good ones, so giving up at the first failure
  // would lose b and change the counts.
  const RunResult r =
      run_render({t / "in/a", t / "in/missing", t / "in/b", "-o", t / "out", "-j", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, t / "in/missing")) << r.err;
  EXPECT_TRUE(contains(r.err, "No such file")) << r.err;
  EXPECT_TRUE(contains(r.err, "2 written, 1 failed")) << r.err;
  EXPECT_TRUE(std::filesystem::exists(t / "out/a.png"));
  EXPECT_TRUE(std::filesystem::exists(t / "out/b.png"));
}

TEST(RenderCli, AFifoAmongTheInputsIsNamedAndSkippedWithoutBlocking) {
  TempDir t;
  write_file(t / "in/a", page_text("A"));
  // Nothing ever opens this FIFO for writing, so an ordinary open for reading would wait for ever.
  ASSERT_EQ(std::system(("mkfifo " + quoted(t / "in/fifo")).c_str()), 0);
  // Given by name, and found in a directory walk: neither may block.
  for (const char* area : {"page", "screen"}) {
    const std::string out = t / (std::string("named-") + area);
    const RunResult named = run_render({"--area", area, t / "in/fifo", t / "in/a", "-o", out}, 20);
    EXPECT_EQ(named.status, 1) << named.err;
    EXPECT_TRUE(contains(named.err, t / "in/fifo")) << named.err;
    EXPECT_TRUE(std::filesystem::exists(out + "/a.png"));
  }
  // The same FIFO is an error when named but is passed over silently in a walk, where the status
  // stays 0.
  const RunResult walked = run_render({t / "in", "-o", t / "out2"}, 20);
  EXPECT_EQ(walked.status, 0) << walked.err;  // a directory stands for its regular files
  EXPECT_TRUE(std::filesystem::exists(t / "out2/a.png"));
  EXPECT_FALSE(std::filesystem::exists(t / "out2/fifo.png"));
}

TEST(RenderCli, AnOutputDirectoryThatCannotBeMadeFailsEveryPage) {
  TempDir t;
  write_file(t / "in/a", page_text("A"));
  write_file(t / "in/b", page_text("B"));
  // A regular file cannot hold a directory, whatever rights the user has, so making blocker/out
  // fails for root too. Both pages must still be named and counted, not just the first.
  write_file(t / "blocker", "a file where a directory is wanted");
  const RunResult r = run_render({t / "in", "-o", t / "blocker/out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, t / "in/a")) << r.err;
  EXPECT_TRUE(contains(r.err, t / "in/b")) << r.err;
  EXPECT_TRUE(contains(r.err, "0 written, 2 failed")) << r.err;
}

TEST(RenderCli, AnExistingPictureIsReplacedAndNoTemporaryFileIsLeft) {
  TempDir t;
  write_file(t / "p", page_text("new"));
  write_file(t / "p.png", "an old picture");
  ASSERT_EQ(run_render({"-q", t / "p"}).status, 0);
  EXPECT_EQ(decoded(t / "p.png").width, 320);
  // Counts whatever is left in the directory, so a temporary file under any name would make it 3.
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(t.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2u);  // p and p.png
}

TEST(RenderCli, OutputIsTheSameWhateverTheNumberOfJobs) {
  TempDir t;
  // The samples and a few pages of each kind, in nested directories.
  const std::string samples = source_dir() + "/samples";
  for (const auto& e : std::filesystem::directory_iterator(samples)) {
    if (e.path().extension() == ".vdt") {
      write_file(t / ("in/s/" + e.path().filename().string()), read_file(e.path().string()));
    }
  }
  // For i = 0 the text is empty; for i = 11 it is 77 times the letter l, more than one row of 40.
  // The d pages alternate between showing a downloaded character, for even i, and downloading it,
  // for odd i. State kept from one page to the next would make the pictures depend on which job
  // took which page.
  for (int i = 0; i < 12; ++i) {
    write_file(t / ("in/t/" + std::to_string(i)), page_text(std::string(i * 7, 'a' + i)));
    write_file(t / ("in/d/" + std::to_string(i)),
               i % 2 ? page_downloading_block() : page_showing_drcs());
  }
  for (const char* format : {"png", "json"}) {
    const std::string one = t / (std::string("one-") + format);
    const std::string eight = t / (std::string("eight-") + format);
    ASSERT_EQ(run_render({"-q", "--format", format, "-j", "1", t / "in", "-o", one}).status, 0);
    ASSERT_EQ(run_render({"-q", "--format", format, "-j", "8", t / "in", "-o", eight}).status, 0);
    const auto a = tree_of(one), b = tree_of(eight);
    // 12 pages in t, 12 in d and the 7 .vdt samples. Adding a sample changes this number. The
    // check also keeps two empty trees from passing as equal.
    EXPECT_EQ(a.size(), 31u);
    EXPECT_TRUE(a == b) << format;
  }
}

// The same two pages are rendered with and without --continue, and only the first of them loads
// the character. The order of the arguments matters here, since the second page depends on what
// the first one left.
TEST(RenderCli, ContinuePlaysTheFilesOnOneSystemInOrder) {
  TempDir t;
  write_file(t / "1-loads", page_downloading_block());
  write_file(t / "2-shows", page_showing_drcs());
  write_file(t / "3-shows", page_showing_drcs());
  ASSERT_EQ(run_render({"-q", t / "1-loads", t / "2-shows", "-o", t / "fresh"}).status, 0);
  ASSERT_EQ(run_render({"-q", "--continue", t / "1-loads", t / "2-shows", "-o", t / "cont"}).status,
            0);
  ASSERT_EQ(run_render({"-q", t / "3-shows", "-o", t / "alone.png"}).status, 0);
  const auto white = [](const platform::DecodedPng& p) {
    return std::count(p.indices.begin(), p.indices.end(), 15);
  };
  // Alone or after another page, code 0x41 of G'0 is blank; after the page
  // that downloads it, on the same system, it is the full block.
  EXPECT_EQ(white(decoded(t / "fresh/2-shows.png")), 0);
  EXPECT_EQ(white(decoded(t / "alone.png")), 0);
  // Four full blocks of 8 by 10 dots, 80 each, make 320 white dots.
  EXPECT_EQ(white(decoded(t / "cont/2-shows.png")), 4 * 80);
  // Both pages end up showing the same four blocks, so even the files are equal byte for byte.
  EXPECT_EQ(read_file(t / "cont/2-shows.png"), read_file(t / "cont/1-loads.png"));
}

TEST(RenderCli, ScreenAreaScaleAndGrey) {
  TempDir t;
  write_file(t / "p", page_text("\x1b\x44"
                                "Bleu"));
  ASSERT_EQ(run_render({"-q", t / "p", "-o", t / "page.png"}).status, 0);
  ASSERT_EQ(run_render({"-q", "--scale", "3", t / "p", "-o", t / "big.png"}).status, 0);
  ASSERT_EQ(run_render({"-q", "--grey", t / "p", "-o", t / "grey.png"}).status, 0);
  ASSERT_EQ(run_render({"-q", "--area", "screen", t / "p", "-o", t / "screen.png"}).status, 0);
  const auto page = decoded(t / "page.png"), big = decoded(t / "big.png"),
             grey = decoded(t / "grey.png"), screen = decoded(t / "screen.png");
  ASSERT_EQ(big.width, 960);
  ASSERT_EQ(big.height, 750);
  for (int y = 0; y < page.height; y += 3) {
    for (int x = 0; x < page.width; x += 5) {
      // Each dot becomes a 3 by 3 square, and a dot inside the square is read, not its corner:
      // page dot (5, 3) is looked up at (17, 10), and 17 / 3 = 5, 10 / 3 = 3. The steps of 5 and 3
      // only thin out the samples.
      ASSERT_EQ(big.index_at(3 * x + 2, 3 * y + 1), page.index_at(x, y)) << x << "," << y;
    }
  }
  // The same colour numbers, shown through the grey levels: blue is grey.
  EXPECT_EQ(grey.indices, page.indices);
  EXPECT_EQ(page.palette.at(1), (std::array<std::uint8_t, 3>{0, 0, 255}));
  const auto g = grey.palette.at(1);
  EXPECT_TRUE(g[0] == g[1] && g[1] == g[2] && g[0] > 0) << int(g[0]);
  // The screen holds the page area at its place, and the frame around it.
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 480);
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      // The page area starts at (290, 116) on the screen and so ends at (609, 365), inside 640 by
      // 480. An ASSERT stops at the first wrong dot, where an EXPECT could report up to 80,000.
      ASSERT_EQ(screen.index_at(290 + x, 116 + y), page.index_at(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(screen.index_at(279, 104), 15);  // the white outline of the page frame
  EXPECT_EQ(screen.index_at(0, 0), 6);
}

TEST(RenderCli, ScreenAreaShowsThePathAndTheDirectory) {
  TempDir t;
  // All three pages have the same text, so a difference between their screens has to come from the
  // names and directories shown around the page.
  write_file(t / "a", page_text("A"));
  write_file(t / "b", page_text("A"));
  write_file(t / "sub/a", page_text("A"));
  ASSERT_EQ(run_render({"-q", "--area", "screen", t / "a", t / "b", "-o", t / "out"}).status, 0);
  ASSERT_EQ(run_render({"-q", "--area", "screen", t / "sub/a", "-o", t / "sub.png"}).status, 0);
  const auto a = decoded(t / "out/a.png"), b = decoded(t / "out/b.png");
  const auto sub = decoded(t / "sub.png");
  // True as soon as one dot differs in columns 27 to 613 of the rows top to bottom, both ends
  // included. The page area is left out because the rows passed in all lie above it.
  const auto box_differs = [](const platform::DecodedPng& p, const platform::DecodedPng& q, int top,
                              int bottom) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = 27; x <= 613; ++x) {
        if (p.index_at(x, y) != q.index_at(x, y)) return true;
      }
    }
    return false;
  };
  constexpr int kMaskTop = 31, kMaskBottom = 44, kPathTop = 71, kPathBottom = 84;
  // Two pages of one directory differ in the path box only.
  EXPECT_TRUE(box_differs(a, b, kPathTop, kPathBottom));
  EXPECT_FALSE(box_differs(a, b, kMaskTop, kMaskBottom));
  // Another directory: another mask.
  EXPECT_TRUE(box_differs(a, sub, kMaskTop, kMaskBottom));
  // Equal boxes could also be two empty ones, so the dots of colour 11 are counted too. The 8 rows
  // read start 4 below the top of each box: 71 + 4 = 75 and 31 + 4 = 35. Each comparison adds 0 or
  // 1.
  std::size_t path_dots = 0, mask_dots = 0;
  for (int x = 27; x <= 613; ++x) {
    for (int y = 0; y < 8; ++y) {
      path_dots += a.index_at(x, 75 + y) == 11;
      mask_dots += a.index_at(x, 35 + y) == 11;
    }
  }
  EXPECT_GT(path_dots, 50u);
  EXPECT_GT(mask_dots, 50u);

  // A path too long for its box shows its end, where the names differ.
  const std::string deep = t / (std::string(40, 'd') + "/" + std::string(40, 'e'));
  write_file(deep + "/a", page_text("A"));
  write_file(deep + "/b", page_text("A"));
  ASSERT_EQ(run_render({"-q", "--area", "screen", deep + "/a", deep + "/b", "-o", t / "deep"})
                .status,
            0);
  EXPECT_TRUE(box_differs(decoded(t / "deep/a.png"), decoded(t / "deep/b.png"), kPathTop,
                          kPathBottom));
}

}  // namespace
}  // namespace quarmel::testing
