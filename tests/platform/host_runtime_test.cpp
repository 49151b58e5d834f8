// The host runtime on a temporary tree: long and mixed-case names, DOS
// wildcards, hidden dotfiles, FIFOs, links, unreadable entries, the root,
// the current directory and the mapping of drive paths to host paths.

#include "platform/host_runtime.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime_support.h"

namespace quarmel::platform {
namespace {

namespace fs = std::filesystem;
using testing::dos_form;
using testing::Entry;
using testing::read_all;

// Each test gets a fresh tree with one entry for each kind the runtime must tell apart, and a
// runtime whose working directory is the root of that tree. PAGE.VDT and page.vdt are meant to be
// two files, so the temporary directory needs a case-sensitive file system.
class HostRuntimeTest : public ::testing::Test {
 protected:
  HostRuntimeTest() {
    // The form feed and four letters make five bytes, the size that
    // SearchFillsSizeAndFindsFollowedLinks expects through link.vdt.
    write("PAGE.VDT", "\x0c" "PAGE");
    write("page.vdt", "page");
    write("Accueil_Pinky.vdt", "pinky");
    write("E.ADRESSEUTILE1.vtx", "adresse");
    write("E.PLAGE", "plage");
    write("README", "");
    write(".hidden.vdt", "");
    write("sub/inner.vdt", "inner");
    fs::create_directory(root + "/.hiddendir");
    fs::create_directory(root + "/dir.ext");
    fs::create_directory(root + "/locked");
    ::mkfifo((root + "/pipe.vdt").c_str(), 0644);
    fs::create_symlink("PAGE.VDT", root + "/link.vdt");
    fs::create_symlink("missing", root + "/dangling.vdt");
    fs::create_directory_symlink("sub", root + "/linkdir");
    // A link to itself cannot be resolved: following it fails with a loop error, unlike
    // dangling.vdt, whose target is simply absent.
    fs::create_symlink("loopy", root + "/loopy");
    write("unreadable.vdt", "secret");
    // Permissions are taken away last, after the contents exist: without write permission on sub,
    // an ordinary user could no longer create inner.vdt in it.
    fs::permissions(root + "/unreadable.vdt", fs::perms::none);
    fs::permissions(root + "/sub", fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(root + "/locked", fs::perms::none);
  }
  ~HostRuntimeTest() override {
    // remove_all must unlink inner.vdt from sub and list locked, which their reduced modes forbid
    // to an ordinary user. unreadable.vdt needs no such step, since deleting a file depends on the
    // permissions of its directory.
    fs::permissions(root + "/sub", fs::perms::owner_all);
    fs::permissions(root + "/locked", fs::perms::owner_all);
    fs::remove_all(root);
  }

  void write(const std::string& rel, const std::string& bytes) {
    fs::path p = fs::path(root) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  std::vector<Entry> search(const std::string& pattern, int attrib) {
    return testing::search(rt, pattern, attrib);
  }
  // Drops the attributes but keeps the order of the search, so comparisons with a list check the
  // order as well.
  std::vector<std::string> names(const std::string& pattern, int attrib) {
    std::vector<std::string> out;
    for (const Entry& e : search(pattern, attrib)) out.push_back(e.name);
    return out;
  }
  static std::string make_temp() {
    // mkdtemp replaces the X characters in this local array and returns a pointer into it;
    // returning a std::string copies the name before the array goes away. Without a directory no
    // test can run, hence the abort.
    char tmpl[] = "/tmp/quarmel_host_XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (!made) std::abort();
    return made;
  }

  // The declaration order matters: members are initialised from top to bottom, and rt needs both
  // root and keyboard. All three are ready before the constructor body fills the tree.
  std::string root = make_temp();
  Keyboard keyboard;
  HostRuntime rt{keyboard, HostOptions{.working_dir = root, .console_utf8 = false}};
};

// Results come in byte order, capitals before small letters, which puts PAGE.VDT ahead of
// link.vdt. With attribute 0 the hidden file, the FIFO and the broken link are left out although
// their names match.
TEST_F(HostRuntimeTest, FilesSearchKeepsNamesWholeAndIgnoresCase) {
  using V = std::vector<std::string>;
  const std::string dir = dos_form(root) + "\\";
  EXPECT_EQ(names(dir + "*.vdt", 0),
            (V{"Accueil_Pinky.vdt", "PAGE.VDT", "link.vdt", "page.vdt", "unreadable.vdt"}));
  EXPECT_EQ(names(dir + "*.VDT", 0), names(dir + "*.vdt", 0));
  // As in DOS, `*.*` also matches a name without a dot, such as README.
  EXPECT_EQ(names(dir + "*.*", 0),
            (V{"Accueil_Pinky.vdt", "E.ADRESSEUTILE1.vtx", "E.PLAGE", "PAGE.VDT", "README",
               "link.vdt", "page.vdt", "unreadable.vdt"}));
  // The extension starts at the last dot. E.PLAGE splits into E and .PLAGE and matches, while
  // E.ADRESSEUTILE1.vtx has the name part E.ADRESSEUTILE1, which is not `e`.
  EXPECT_EQ(names(dir + "e.*", 0), (V{"E.PLAGE"}));
  EXPECT_EQ(names(dir + "E.ADRESSE*.VTX", 0), (V{"E.ADRESSEUTILE1.vtx"}));
}

// The pattern `*.` asks for names without an extension, so dir.ext is absent. FA_DIREC adds
// directories to the ordinary files instead of replacing them, which is why README appears with
// attribute 0. A link to a directory counts as a directory.
TEST_F(HostRuntimeTest, DirectorySearchGivesPlainDirectoriesExactly0x10) {
  // sub is read-only on the host and still a plain directory; the hidden
  // directory, the dangling link and the link loop are kept out.
  EXPECT_EQ(search(dos_form(root) + "\\*.", FA_DIREC),
            (std::vector<Entry>{{".", FA_DIREC},
                                {"..", FA_DIREC},
                                {"README", 0},
                                {"linkdir", FA_DIREC},
                                {"locked", FA_DIREC},
                                {"sub", FA_DIREC}}));
}

TEST_F(HostRuntimeTest, HiddenAndSystemEntriesOnlyWhenAskedFor) {
  std::vector<Entry> all = search(dos_form(root) + "\\*.*", FA_DIREC | FA_HIDDEN | FA_SYSTEM);
  // Entries are compared whole, so an attribute bit too many or too few fails as surely as a
  // missing name.
  auto has = [&](const Entry& e) { return std::find(all.begin(), all.end(), e) != all.end(); };
  EXPECT_TRUE(has({".hidden.vdt", FA_HIDDEN}));
  EXPECT_TRUE(has({".hiddendir", FA_HIDDEN | FA_DIREC}));
  EXPECT_TRUE(has({"pipe.vdt", FA_SYSTEM}));
  EXPECT_TRUE(has({"dangling.vdt", FA_SYSTEM}));
  EXPECT_TRUE(has({"loopy", FA_SYSTEM}));
}

TEST_F(HostRuntimeTest, SearchFillsSizeAndFindsFollowedLinks) {
  ffblk blk;
  ASSERT_EQ(rt.findfirst(dos_form(root) + "\\link.vdt", &blk, 0), 0);
  EXPECT_EQ(blk.ff_name, "link.vdt");
  // Five bytes is the size of the target; the link itself would measure eight, the length of the
  // path PAGE.VDT stored in it.
  EXPECT_EQ(blk.ff_fsize, 5u);
  EXPECT_NE(blk.ff_fdate, 0);
  EXPECT_NE(rt.findnext(&blk), 0);
  EXPECT_EQ(names(dos_form(root) + "\\linkdir\\*.*", 0), (std::vector<std::string>{"inner.vdt"}));
}

// The forms mix drive letters of either case, both kinds of slash, paths relative to the working
// directory and a step through `..`. All must give the same list as the full path, while drive D:
// gives nothing even for a path that exists on the host.
TEST_F(HostRuntimeTest, PathFormsReachTheSameDirectory) {
  std::vector<std::string> expected = names(dos_form(root) + "\\*.vdt", 0);
  std::string lower = dos_form(root);
  lower[0] = 'c';
  for (const std::string& pattern :
       std::vector<std::string>{"*.vdt", "C:*.vdt", lower + "\\*.vdt", "c:" + root + "/*.vdt",
                                root + "/*.vdt", "sub\\..\\*.vdt"})
    EXPECT_EQ(names(pattern, 0), expected) << pattern;
  EXPECT_TRUE(search("D:" + root.substr(0) + "\\*.*", FA_DIREC).empty());
  EXPECT_TRUE(search("D:*.*", FA_DIREC).empty());
}

// The starting directory is in turn absent, an endless link, a regular file and on another drive;
// the fourth pattern ends in a backslash and so has no name to match. Each must come back as a
// nonzero result.
TEST_F(HostRuntimeTest, SearchesThatFindNothing) {
  ffblk blk;
  for (const std::string& pattern :
       {dos_form(root) + "\\missing\\*.*", dos_form(root) + "\\loopy\\*.*",
        dos_form(root) + "\\PAGE.VDT\\*.*", dos_form(root) + "\\", std::string("D:\\*.*")})
    EXPECT_NE(rt.findfirst(pattern, &blk, FA_DIREC), 0) << pattern;
}

// Relies on the host having a /tmp directory, which the fixture needs anyway. The listing has to
// contain it exactly once.
TEST_F(HostRuntimeTest, RootHasNoDotEntries) {
  std::vector<std::string> found = names("C:\\*.*", FA_DIREC);
  EXPECT_FALSE(found.empty());
  EXPECT_EQ(std::count(found.begin(), found.end(), "."), 0);
  EXPECT_EQ(std::count(found.begin(), found.end(), ".."), 0);
  EXPECT_EQ(std::count(found.begin(), found.end(), "tmp"), 1);
}

// Both ways of opening for reading: the careful one, and the one for a
// name a listing has just shown as a regular file, which must come to the
// same for every kind of name (a link, a FIFO, a directory...) all the same.
using Opener = std::unique_ptr<Stream> (*)(HostRuntime&, const std::string&);
// The text names the opener in failure messages. The lambdas capture nothing, so they convert to
// the plain function pointer type.
const std::pair<const char*, Opener> kOpeners[] = {
    {"fopen", [](HostRuntime& rt, const std::string& name) { return rt.fopen(name, "rb"); }},
    {"fopen_listed", [](HostRuntime& rt, const std::string& name) { return rt.fopen_listed(name); }},
};

// The paths are absolute, relative, relative to the drive, through a link and through `..`.
// Reading to the end must set eof and leave error clear, so a caller can tell a complete read from
// a broken one.
TEST_F(HostRuntimeTest, OpensRegularFilesAndLinksToThem) {
  for (const auto& [how, open] : kOpeners) {
    for (const std::string& path : {dos_form(root) + "\\PAGE.VDT", std::string("PAGE.VDT"),
                                    std::string("c:PAGE.VDT"), root + "/link.vdt",
                                    std::string("sub/../PAGE.VDT")}) {
      auto s = open(rt, path);
      ASSERT_TRUE(s) << how << " " << path;
      EXPECT_EQ(read_all(*s), "\x0c" "PAGE");
      EXPECT_TRUE(s->eof());
      EXPECT_FALSE(s->error());
    }
  }
  EXPECT_FALSE(rt.fopen("PAGE.VDT", "wb"));
}

TEST_F(HostRuntimeTest, OpensNothingButRegularFiles) {
  for (const auto& [how, open] : kOpeners) {
    // The clock covers all nine names of one opener. Opening a FIFO for reading normally blocks
    // until something opens it for writing, so the time limit guards that case.
    auto start = std::chrono::steady_clock::now();
    for (const std::string& name :
         {std::string("pipe.vdt"), std::string("sub"), std::string("dangling.vdt"),
          std::string("missing.vdt"), std::string("loopy"), std::string("linkdir"),
          std::string("C:\\dev\\null"), "D:" + root + "\\PAGE.VDT", std::string("")})
      EXPECT_FALSE(open(rt, name)) << how << " " << name;
    // The FIFO has no writer: the open must not wait for one.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << how;
  }
}

TEST_F(HostRuntimeTest, UnreadableFileIsListedButNotOpened) {
  // Listing needs access to the directory, not to the file, so mode 000 does not hide the name.
  // This check stands before the skip so that it also runs as root.
  EXPECT_EQ(names("unreadable.vdt", 0), (std::vector<std::string>{"unreadable.vdt"}));
  if (::geteuid() == 0 && ::access((root + "/unreadable.vdt").c_str(), R_OK) == 0)
    GTEST_SKIP() << "running as root: mode 000 does not stop reading";
  EXPECT_FALSE(rt.fopen("unreadable.vdt", "rb"));
  EXPECT_TRUE(search(dos_form(root) + "\\locked\\*.*", FA_DIREC).empty());
}

TEST_F(HostRuntimeTest, LongNamesOpenAndSplitWhole) {
  // 209 characters with two dots: far beyond the DOS 8.3 form, but within the 255 bytes that
  // common host file systems allow.
  std::string long_name = std::string(200, 'L') + ".Page.vdt";
  write(long_name, "long");
  auto s = rt.fopen(dos_form(root) + "\\" + long_name, "rb");
  ASSERT_TRUE(s);
  EXPECT_EQ(read_all(*s), "long");
  std::string name, ext;
  // Null pointers mark the parts the caller does not want. Name and extension joined must give
  // back the input, which shows that nothing was cut or dropped, the dot included.
  rt.fnsplit(long_name, nullptr, nullptr, &name, &ext);
  EXPECT_EQ(name + ext, long_name);
}

TEST(HostRuntime, ReadErrorSetsTheErrorFlagNotTheEnd) {
  Keyboard keyboard;
  HostRuntime rt(keyboard);
  // The process's own memory reads as a regular file whose first page is
  // not mapped: the read fails.
  auto s = rt.fopen("C:\\proc\\self\\mem", "rb");
  if (!s) GTEST_SKIP() << "no /proc/self/mem";
  // fgetc returns -1 both at the end and on an error, so the flags alone tell the two apart. The
  // second call must fail again as well.
  EXPECT_EQ(s->fgetc(), -1);
  EXPECT_TRUE(s->error());
  EXPECT_FALSE(s->eof());
  EXPECT_EQ(s->fgetc(), -1);
}

TEST(HostRuntime, CurrentDirectoryInBackslashForm) {
  Keyboard keyboard;
  HostRuntime rt(keyboard, HostOptions{.working_dir = "/home/me/pages"});
  // Two numberings meet here: getdisk counts from 0, making C: 2, while getcurdir counts from 1,
  // making C: 3, and takes 0 as the current drive.
  EXPECT_EQ(rt.getdisk(), 2);
  std::string dir = "untouched";
  EXPECT_EQ(rt.getcurdir(0, dir), 0);
  EXPECT_EQ(dir, "home\\me\\pages");
  EXPECT_EQ(rt.getcurdir(3, dir), 0);
  EXPECT_EQ(dir, "home\\me\\pages");
  dir = "untouched";
  // Both character expressions come to 35: 'c' is 99, less 64, and 'C' is 67, less 64 plus 32. A
  // drive number worked out from a small letter is therefore refused, not folded to 3, and the
  // failed calls leave dir as it was.
  for (int drive : {1, 2, 4, 'c' - 64, 'C' - 64 + 32})
    EXPECT_EQ(rt.getcurdir(drive, dir), -1) << drive;
  EXPECT_EQ(dir, "untouched");

  // The result has neither drive nor leading backslash, so the root comes out as an empty string.
  HostRuntime at_root(keyboard, HostOptions{.working_dir = "/"});
  EXPECT_EQ(at_root.getcurdir(0, dir), 0);
  EXPECT_EQ(dir, "");

  // Without a working_dir option the runtime starts from the current directory of the process.
  HostRuntime process(keyboard);
  ASSERT_EQ(process.getcurdir(0, dir), 0);
  EXPECT_EQ(dos_form(fs::current_path().string()), "C:\\" + dir);
}

TEST(HostRuntime, MapsProgramPathsToHostPaths) {
  Keyboard keyboard;
  HostRuntime rt(keyboard, HostOptions{.working_dir = "/w"});
  struct Case {
    const char* path;
    std::optional<std::string> host;
  };
  // A path after `C:` without a slash is relative to /w, and a bare `C:` is /w itself, whereas
  // `C:\` is the host root. Other drives have no host path, which nullopt expresses. The test
  // creates none of these files.
  const Case cases[] = {
      {"C:\\a\\b.vdt", "/a/b.vdt"}, {"c:/a/b.vdt", "/a/b.vdt"}, {"C:a\\b", "/w/a/b"},
      {"a\\b", "/w/a/b"},           {"\\a", "/a"},              {"C:", "/w"},
      {"C:\\", "/"},                {"D:\\a", std::nullopt},    {"d:a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(rt.host_path(c.path), c.host) << c.path;
}

TEST(HostRuntime, MapsHostPathsToProgramPathsAndBack) {
  Keyboard keyboard;
  HostRuntime rt(keyboard, HostOptions{.working_dir = "/w"});
  struct Case {
    const char* host;
    const char* path;
  };
  const Case cases[] = {
      {"/a/b.vdt", "C:/a/b.vdt"}, {"/", "C:/"}, {"/a b/\xC3\xA9.vdt", "C:/a b/\xC3\xA9.vdt"},
      {"a/b.vdt", "a/b.vdt"},     {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt.program_path(c.host), c.path) << c.host;
    // Only absolute paths survive the round trip: the relative a/b.vdt would return as /w/a/b.vdt.
    // For the empty string, host[0] is the terminating zero, so it is skipped too.
    if (c.host[0] == '/') {
      EXPECT_EQ(rt.host_path(c.path), c.host) << c.host;
    }
  }
}

TEST(HostRuntime, ScreenAndConsoleText) {
  Keyboard keyboard;
  HostRuntime utf8(keyboard, HostOptions{.console_utf8 = true});
  HostRuntime raw(keyboard, HostOptions{.console_utf8 = false});
  // The two UTF-8 bytes of an accented e become the single code page byte 0x82. A character the
  // code page lacks becomes one question mark, not one for each of its three bytes.
  EXPECT_EQ(utf8.screen_text("\xC3\xA9t\xC3\xA9.vdt"), "\x82t\x82.vdt");
  EXPECT_EQ(utf8.screen_text("\xE6\x97\xA5.vdt"), "?.vdt");
  // The opposite direction: byte 0xDF, the upper half block, becomes the three UTF-8 bytes of
  // U+2580. With console_utf8 off, the byte passes through unchanged.
  EXPECT_EQ(utf8.console_text("Quarmel \xdf\xdf"), "Quarmel \xE2\x96\x80\xE2\x96\x80");
  EXPECT_EQ(raw.console_text("\xdf"), "\xdf");
}

}  // namespace
}  // namespace quarmel::platform
