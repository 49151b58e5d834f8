// Which files a directory stands for, and where each picture goes.

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/render_support.h"
#include "exporter/inputs.h"

namespace quarmel::exporter {
namespace {

using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

TEST(RenderInputs, PictureNameKeepsTheWholeName) {
  EXPECT_EQ(picture_name("E.PLAGE", ".png"), "E.PLAGE.png");
  EXPECT_EQ(picture_name("page.vdt", ".png"), "page.vdt.png");
  EXPECT_EQ(picture_name("a.b.c", ".json"), "a.b.c.json");
}

TEST(RenderInputs, WalkTakesVisiblePagesBelowAndLeavesOutPicturesAndHiddenOnes) {
  TempDir t;
  for (const char* f :
       {"E.PLAGE", "page.vdt", "sub/deeper/x", "sub/y.VTX", "old.png", "m.json", "UP.PNG",
        ".hidden", ".thumbnails/E.PLAGE.png", ".git/objects/z", "sub/.secret/w"}) {
    write_file(t / f, "x");
  }
  fs::create_directories(t / "empty");
  // A link back up must not send the walk round for ever; a link to a file
  // stands for that file.
  fs::create_directory_symlink(t.path(), t / "sub/loop");
  fs::create_symlink(t / "page.vdt", t / "link.vdt");
  std::vector<InputError> errors;
  const auto found = walk_directory(t.path().string(), errors);
  EXPECT_TRUE(errors.empty());
  // Only the link is marked as one: the others are opened without a look.
  EXPECT_EQ(found, (std::vector<WalkedFile>{{"E.PLAGE"},
                                            {"link.vdt", true},
                                            {"page.vdt"},
                                            {"sub/deeper/x"},
                                            {"sub/y.VTX"}}));
}

TEST(RenderInputs, WithoutOutputEachPictureGoesNextToItsPage) {
  TempDir t;
  write_file(t / "d/a", "x");
  write_file(t / "d/s/b", "x");
  write_file(t / "one.vdt", "x");
  const auto list = make_jobs({t / "one.vdt", t / "d"}, std::nullopt, ".png");
  ASSERT_TRUE(list.errors.empty());
  ASSERT_EQ(list.jobs.size(), 3u);
  EXPECT_EQ(list.jobs[0].output, t / "one.vdt.png");
  EXPECT_EQ(fs::path(list.jobs[1].output), fs::path(t / "d/a.png"));
  EXPECT_EQ(fs::path(list.jobs[2].output), fs::path(t / "d/s/b.png"));
}

TEST(RenderInputs, OutputIsTheFileForOneInputAndADirectoryOtherwise) {
  TempDir t;
  write_file(t / "d/a", "x");
  write_file(t / "d/s/b", "x");
  write_file(t / "p/one", "x");
  write_file(t / "q/two", "x");
  {
    const auto list = make_jobs({t / "p/one"}, t / "pic.png", ".png");
    ASSERT_EQ(list.jobs.size(), 1u);
    EXPECT_EQ(list.jobs[0].output, t / "pic.png");
  }
  {
    // One file and an existing directory: the picture goes inside it.
    fs::create_directories(t / "out0");
    const auto list = make_jobs({t / "p/one"}, t / "out0", ".png");
    ASSERT_EQ(list.jobs.size(), 1u);
    EXPECT_EQ(fs::path(list.jobs[0].output), fs::path(t / "out0/one.png"));
  }
  {
    const auto list = make_jobs({t / "p/one", t / "q/two", t / "d"}, t / "out", ".json");
    ASSERT_TRUE(list.errors.empty());
    std::vector<fs::path> outputs;
    for (const auto& j : list.jobs) outputs.emplace_back(j.output);
    EXPECT_EQ(outputs, (std::vector<fs::path>{t / "out/one.json", t / "out/two.json",
                                              t / "out/a.json", t / "out/s/b.json"}));
  }
}

TEST(RenderInputs, NoPictureOverwritesAnInputOrAnotherPicture) {
  TempDir t;
  write_file(t / "a/page", "x");
  write_file(t / "b/page", "x");
  write_file(t / "keep.png", "not a picture of ours");
  write_file(t / "keep", "x");
  {
    // Both pages would have out/page.png: the second is refused.
    const auto list = make_jobs({t / "a/page", t / "b/page"}, t / "out", ".png");
    ASSERT_EQ(list.jobs.size(), 1u);
    ASSERT_EQ(list.errors.size(), 1u);
    EXPECT_EQ(list.errors[0].path, t / "b/page");
  }
  {
    // keep.png is given as a page: the picture of `keep` must not replace it.
    const auto list = make_jobs({t / "keep.png", t / "keep"}, std::nullopt, ".png");
    ASSERT_EQ(list.errors.size(), 1u);
    EXPECT_EQ(list.errors[0].path, t / "keep");
    EXPECT_NE(list.errors[0].reason.find("overwrite an input"), std::string::npos);
  }
  {
    const auto list = make_jobs({t / "keep"}, t / "keep", ".png");
    EXPECT_TRUE(list.jobs.empty());
    ASSERT_EQ(list.errors.size(), 1u);
  }
}

}  // namespace
}  // namespace quarmel::exporter
