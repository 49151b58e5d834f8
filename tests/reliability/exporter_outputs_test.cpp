// Where the real quarmel-render binary writes, and what it never writes: a
// link named as the output is followed and stays a link, /dev/stdout and
// its kin are written into (in a mount namespace of its own with its own
// /dev, so that the machine's /dev/stdout is never at risk), an input is
// never overwritten by whatever name leads to it, a second run over its
// own pictures changes nothing, a trailing separator makes a directory,
// and closed standard descriptors never end up inside a picture.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "support.h"

namespace quarmel::reliability {
namespace {

bool is_png(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// The picture of `page`, as a plain run writes it.
std::string picture_of(const Scratch& s, const std::string& page) {
  const RunResult r = run(exporter_binary(), {"-q", "-o", s / "reference.png", page});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string bytes = slurp(s / "reference.png");
  fs::remove(s / "reference.png");
  return bytes;
}

// -o naming a link: the file it leads to gets the picture, the link stays.
TEST(ExporterOutputs, ALinkNamedAsThePictureIsFollowedAndStaysALink) {
  struct LinkCase {
    const char* name;
    bool target_exists;
    bool relative;
  };
  const LinkCase cases[] = {{"to an existing picture", true, false},
                            {"dangling", false, false},
                            {"relative, dangling", false, true}};
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Scratch s;
    const std::string page = s.file("page.vdt", sample_page(1));
    const std::string picture = picture_of(s, page);
    s.folder("real");
    if (c.target_exists) s.file("real/target.png", "old bytes");
    fs::create_symlink(c.relative ? fs::path("real/target.png") : fs::path(s / "real/target.png"),
                       s / "link.png");
    const RunResult r = run(exporter_binary(), {"-q", "-o", s / "link.png", page});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(s / "link.png")));
    EXPECT_EQ(slurp(s / "real/target.png"), picture);
    EXPECT_TRUE(hidden_below(s.path()).empty()) << "a temporary file is left";
  }
}

// /proc/self/fd/1 is a link the kernel makes: what it leads to (here the
// file standard output goes to) gets the picture.
TEST(ExporterOutputs, ProcSelfFdOneIsStandardOutput) {
  const Scratch s;
  const std::string page = s.file("page.vdt", sample_page(2));
  const std::string picture = picture_of(s, page);
  const RunResult r = run(exporter_binary(), {"-q", "-o", "/proc/self/fd/1", page});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, picture);
}

// Run as root in a private mount namespace whose /dev is a fresh tmpfs
// holding the usual links and a null device: the pictures go to standard
// output or error, into a pipe as into a file, into /dev/null, and the
// links and the device are still what they were afterwards.
TEST(ExporterOutputs, DevStdoutStderrAndNullAreWrittenIntoAndStayAsTheyAre) {
  // Everything the test needs, tried in a namespace of its own first;
  // mounts made in it never reach the machine's (private propagation).
  const std::string probe = "mount -t tmpfs quarmel-dev /dev && mknod /dev/null c 1 3";
  if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare") ||
      run("/usr/bin/unshare", {"-m", "--propagation", "private", "sh", "-c", probe}).status != 0) {
    GTEST_SKIP() << "no private mount namespace with its own /dev here (needs root and unshare)";
  }
  const Scratch s;
  const std::string page = s.file("page.vdt", sample_page(3));
  const std::string picture = picture_of(s, page);
  const std::string exporter = exporter_binary();
  const std::string script =
      "set -e; mount -t tmpfs quarmel-dev /dev; "
      "ln -s /proc/self/fd/1 /dev/stdout; ln -s /proc/self/fd/2 /dev/stderr; "
      "mknod -m 666 /dev/null c 1 3; "
      "'" + exporter + "' -q -o /dev/stdout '" + page + "' > '" + (s / "to-file.png") + "'; "
      "'" + exporter + "' -q -o /dev/stdout '" + page + "' | cat > '" + (s / "to-pipe.png") + "'; "
      "'" + exporter + "' -q -o /dev/stderr '" + page + "' 2> '" + (s / "to-stderr.png") + "'; "
      "'" + exporter + "' -q -o /dev/null '" + page + "'; "
      "{ for f in /dev/stdout /dev/stderr; do test -L $f && readlink $f; done; "
      "test -c /dev/null && echo device; } > '" + (s / "dev-after") + "'; "
      "ls -A /dev > '" + (s / "dev-names") + "'";
  const RunResult r =
      run("/usr/bin/unshare", {"-m", "--propagation", "private", "sh", "-c", script});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(s / "to-file.png"), picture);
  EXPECT_EQ(slurp(s / "to-pipe.png"), picture);
  EXPECT_EQ(slurp(s / "to-stderr.png"), picture);
  EXPECT_EQ(slurp(s / "dev-after"), "/proc/self/fd/1\n/proc/self/fd/2\ndevice\n")
      << "the links and the device stay what they were";
  EXPECT_EQ(slurp(s / "dev-names"), "null\nstderr\nstdout\n") << "nothing else made in /dev";
}

// An input is never written, whatever name leads to it: a symbolic or a
// hard link given as an input, leading to where another input's picture
// goes, makes that input fail and the file it leads to stays as it was.
TEST(ExporterOutputs, AnInputIsNeverOverwrittenThroughALink) {
  for (const bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    const Scratch s;
    s.file("tree/dir/x", sample_page(4));
    s.file("tree/dir/x.png", sample_page(5));  // a page that bears a picture's name
    if (hard) {
      fs::create_hard_link(s / "tree/dir/x.png", s / "tree/fav");
    } else {
      fs::create_symlink(s / "tree/dir/x.png", s / "tree/fav");
    }
    const auto before = snapshot(s / "tree/dir");
    const RunResult r = run(exporter_binary(), {s / "tree/dir/x", s / "tree/fav"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(s / "tree/dir/x" + ": its picture " + s / "tree/dir/x.png" +
                         " would overwrite an input"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(snapshot(s / "tree/dir"), before) << "a page was written";
    EXPECT_TRUE(is_png(slurp(s / "tree/fav.png"))) << "the other input is played";
  }
}

// `quarmel-render *` run twice in the same folder: the second run skips
// the pictures of the first, makes no picture of a picture, and ends with
// the same pictures and status 0. A page that only bears a picture's name
// is still a page.
TEST(ExporterOutputs, RunningTwiceOverItsOwnPicturesChangesNothing) {
  const Scratch s;
  s.file("a.vdt", sample_page(6));
  s.file("b.vdt", sample_page(7));
  s.file("named.png", sample_page(8));
  s.file("notes.txt", sample_page(12));  // a page that only bears a text's name
  s.file("model.vdt", sample_page(9));
  s.file("anim.vdt.gif", std::string("GIF89a\x40\x01\xfa\x00", 10));  // an animation's start
  const auto star = [&] { return names_in(s.path()); };  // as the shell expands `*`
  const RunResult first = run(exporter_binary(), star(), {.cwd = s.path().string()});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(names_in(s.path()), (std::vector<std::string>{"a.vdt", "a.vdt.png", "anim.vdt.gif",
                                                          "b.vdt",
                                                          "b.vdt.png", "model.vdt",
                                                          "model.vdt.png", "named.png",
                                                          "named.png.png", "notes.txt",
                                                          "notes.txt.png"}));
  for (const char* format : {"json", "text", "ansi"}) {
    ASSERT_EQ(run(exporter_binary(), {"-q", "--format", format, "model.vdt"},
                  {.cwd = s.path().string()})
                  .status,
              0);
  }
  std::map<std::string, std::string> before;
  for (const std::string& name : names_in(s.path())) before[name] = slurp(s.path() / name);
  const RunResult second = run(exporter_binary(), star(), {.cwd = s.path().string()});
  EXPECT_EQ(second.status, 0) << second.err;
  const std::vector<std::string> lines = lines_of(second.err);
  ASSERT_EQ(lines.size(), 1u) << second.err;
  EXPECT_EQ(lines[0].rfind("quarmel-render: 5 written, 0 failed, 9 skipped, ", 0), 0u) << lines[0];
  std::map<std::string, std::string> after;
  for (const std::string& name : names_in(s.path())) after[name] = slurp(s.path() / name);
  EXPECT_EQ(after, before) << "the same pictures, nothing new";
}

// A trailing separator says the output is a directory: it is made and
// the picture goes inside, even for one input.
TEST(ExporterOutputs, ATrailingSeparatorMakesADirectory) {
  const Scratch s;
  const std::string page = s.file("page.vdt", sample_page(10));
  const RunResult r = run(exporter_binary(), {"-q", "-o", s / "newdir/", page});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(is_png(slurp(s / "newdir/page.vdt.png")));
  EXPECT_EQ(names_in(s / "newdir"), std::vector<std::string>{"page.vdt.png"});
}

// Started with standard input, output or error closed: the messages never
// land inside a picture (many pages fail while pictures are being written
// on several threads), and every picture is the page's.
TEST(ExporterOutputs, ClosedStandardDescriptorsNeverEndUpInAPicture) {
  const std::vector<std::vector<int>> closings = {{2}, {1, 2}, {0, 1, 2}};
  for (const auto& closed : closings) {
    SCOPED_TRACE(testing::PrintToString(closed));
    const Scratch s;
    const std::string page = s.file("page.vdt", sample_page(11));
    const std::string picture = picture_of(s, page);
    std::vector<std::string> args = {"-j", "8", "-o", s / "out"};
    constexpr int kPages = 300;
    for (int i = 0; i < kPages; ++i) {
      const std::string name = "in/p" + std::to_string(i) + ".vdt";
      args.push_back(s.file(name, sample_page(11)));
      args.push_back(s / ("in/missing" + std::to_string(i) + ".vdt"));
    }
    const RunResult r = run(exporter_binary(), args, {.closed = closed});
    EXPECT_EQ(r.status, 1) << "pages fail";
    const std::vector<std::string> pictures = names_in(s / "out");
    EXPECT_EQ(pictures.size(), static_cast<std::size_t>(kPages));
    for (const std::string& name : pictures) {
      ASSERT_EQ(slurp(s.path() / "out" / name), picture) << name;
    }
  }
}

}  // namespace
}  // namespace quarmel::reliability
