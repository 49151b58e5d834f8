// What the writer learns from one look at an output name, and its writes
// of a new file and through a temporary name: a file made or replaced
// whole, never through a link, nothing left behind when it fails.

#include "platform/file_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quarmel::platform {
namespace {

namespace fs = std::filesystem;

class FileProbeTest : public ::testing::Test {
 protected:
  FileProbeTest() {
    char tmpl[] = "/tmp/quarmel_probe_XXXXXX";
    root = ::mkdtemp(tmpl);
    write("old.png", "old picture");
    write("real.png", "real");
    fs::create_directory(root + "/dir");
    fs::create_symlink("real.png", root + "/link.png");
    fs::create_symlink("nowhere.png", root + "/dangling.png");
    ::mkfifo((root + "/pipe").c_str(), 0644);
  }
  ~FileProbeTest() override { fs::remove_all(root); }

  void write(const std::string& name, const std::string& text) {
    std::ofstream(root + "/" + name, std::ios::binary) << text;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(root + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(root)) all.push_back(e.path().filename());
    std::sort(all.begin(), all.end());
    return all;
  }

  std::string root;
};

TEST_F(FileProbeTest, NameKindDoesNotFollowALinkAtTheEnd) {
  const struct {
    const char* name;
    NameKind kind;
  } cases[] = {
      {"missing.png", NameKind::missing}, {"old.png", NameKind::regular},
      {"dir", NameKind::directory},       {"link.png", NameKind::link},
      {"dangling.png", NameKind::link},   {"pipe", NameKind::other},
      {"old.png/x", NameKind::missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(name_kind(root + "/" + c.name), c.kind);
  }
}

TEST_F(FileProbeTest, WriteAndRenameMakesOrReplacesTheFileWhole) {
  const std::vector<std::uint8_t> bytes{'n', 'e', 'w'};
  for (const char* target : {"fresh.png", "old.png"}) {
    SCOPED_TRACE(target);
    std::string error;
    bool taken = true;
    ASSERT_TRUE(write_and_rename(root + "/.tmp", root + "/" + target, bytes, error, taken))
        << error;
    EXPECT_FALSE(taken);
    EXPECT_EQ(read(target), "new");
  }
  EXPECT_FALSE(fs::exists(root + "/.tmp"));
}

TEST_F(FileProbeTest, ATakenTemporaryNameIsNeitherFollowedNorReplaced) {
  // A link planted at the temporary name would have the bytes written
  // where it leads; the write refuses the name instead.
  fs::create_symlink("real.png", root + "/.tmp");
  std::string error;
  bool taken = false;
  EXPECT_FALSE(write_and_rename(root + "/.tmp", root + "/out.png", {'x'}, error, taken));
  EXPECT_TRUE(taken);
  EXPECT_EQ(read("real.png"), "real");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root + "/.tmp")));
  EXPECT_FALSE(fs::exists(root + "/out.png"));
}

TEST_F(FileProbeTest, AFailedRenameLeavesNothingBehind) {
  const std::vector<std::string> before = names();
  std::string error;
  bool taken = true;
  EXPECT_FALSE(write_and_rename(root + "/.tmp", root + "/dir", {'x'}, error, taken));
  EXPECT_FALSE(taken);
  EXPECT_EQ(error, "Is a directory");
  EXPECT_TRUE(fs::is_directory(root + "/dir"));
  EXPECT_EQ(names(), before);
  EXPECT_FALSE(write_and_rename(root + "/no/.tmp", root + "/no/x.png", {'x'}, error, taken));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_EQ(names(), before);
}

TEST_F(FileProbeTest, WriteNewMakesAFileWholeOnlyWhereNothingIs) {
  // Named by its descriptor where the system allows it, and through /proc.
  for (const bool by_descriptor : {true, false}) {
    SCOPED_TRACE(by_descriptor ? "by its descriptor" : "through /proc");
    NewFileWays ways;
    ways.by_descriptor = by_descriptor;
    std::string error;
    const std::vector<std::string> before = names();
    const NewFile fresh = write_new(root + "/fresh.png", {'n', 'e', 'w'}, ways, error);
    if (fresh == NewFile::unsupported) GTEST_SKIP() << "no unnamed files on " << root;
    ASSERT_EQ(fresh, NewFile::made) << error;
    EXPECT_EQ(read("fresh.png"), "new");
    std::vector<std::string> want = before;
    want.insert(std::upper_bound(want.begin(), want.end(), "fresh.png"), "fresh.png");
    EXPECT_EQ(names(), want) << "only the file itself is made";
    // The same permissions as a file made through a temporary name.
    bool taken = false;
    ASSERT_TRUE(write_and_rename(root + "/.tmp", root + "/renamed.png", {'x'}, error, taken));
    struct stat made{}, renamed{};
    ASSERT_EQ(::stat((root + "/fresh.png").c_str(), &made), 0);
    ASSERT_EQ(::stat((root + "/renamed.png").c_str(), &renamed), 0);
    EXPECT_EQ(made.st_mode, renamed.st_mode);

    // A name in use, whatever it holds, is left as it is: the caller goes
    // the other way.
    for (const char* name : {"fresh.png", "old.png", "link.png", "dangling.png", "dir", "pipe"}) {
      SCOPED_TRACE(name);
      const std::vector<std::string> now = names();
      EXPECT_EQ(write_new(root + "/" + name, {'x'}, ways, error), NewFile::taken);
      EXPECT_EQ(names(), now);
    }
    EXPECT_EQ(read("fresh.png"), "new");
    EXPECT_EQ(read("old.png"), "old picture");
    EXPECT_EQ(read("real.png"), "real");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root + "/dangling.png")));
    EXPECT_FALSE(fs::exists(root + "/nowhere.png"));
    // No directory to make it in: nothing is made.
    EXPECT_NE(write_new(root + "/no/x.png", {'x'}, ways, error), NewFile::made);
    EXPECT_FALSE(fs::exists(root + "/no"));
    fs::remove(root + "/fresh.png");
    fs::remove(root + "/renamed.png");
  }
}

}  // namespace
}  // namespace quarmel::platform
