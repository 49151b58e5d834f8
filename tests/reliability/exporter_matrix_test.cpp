// The real quarmel-render binary on every kind of bad input: names that
// are no regular file, files that cannot be read, damaged and odd pages,
// odd names, loops, long paths and big folders. For each case: it ends in
// time, with the documented status, a picture for every page it could
// play, and one line "quarmel-render: NAME: REASON" for every one it could
// not, before its summary line.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace quarmel::reliability {
namespace {

struct Case {
  const char* name;
  // Makes the inputs in the scratch tree; returns the names to give.
  std::function<std::vector<std::string>(const Scratch&)> make;
  int status;
  std::size_t written;
  // Reasons expected, each on a line of its own naming its input.
  std::vector<std::string> reasons;
};

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// A chain of directories with 200-character names, `depth` deep, and a
// page at its end; returns the page's path. Made one level at a time, so
// that the whole path may be longer than the system takes in one call.
std::string deep_page(const Scratch& s, int depth) {
  std::string path = s.path().string();
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < depth && fd >= 0; ++i) {
    const std::string name = repeat(static_cast<char>('a' + i % 26), 200);
    ::mkdirat(fd, name.c_str(), 0755);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    path += "/" + name;
  }
  EXPECT_GE(fd, 0);
  const std::string page = sample_page(1);
  const int file = ::openat(fd, "page.vdt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_EQ(::write(file, page.data(), page.size()), static_cast<ssize_t>(page.size()));
  ::close(file);
  ::close(fd);
  return path + "/page.vdt";
}

std::vector<std::string> one(std::string path) { return {std::move(path)}; }

bool root() { return ::geteuid() == 0; }

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"Missing", [](const Scratch& s) { return one(s / "missing.vdt"); }, 1, 0,
       {"No such file or directory"}},
      {"EmptyDirectory", [](const Scratch& s) { return one(s.folder("empty.vdt")); }, 0, 0, {}},
      {"Fifo",
       [](const Scratch& s) {
         ::mkfifo((s / "pipe.vdt").c_str(), 0644);
         return one(s / "pipe.vdt");
       },
       1, 0, {"not a regular file"}},
      {"DevNull", [](const Scratch&) { return one("/dev/null"); }, 1, 0, {"not a regular file"}},
      {"DevZero", [](const Scratch&) { return one("/dev/zero"); }, 1, 0, {"not a regular file"}},
      {"LinkToDevZero",
       [](const Scratch& s) {
         fs::create_symlink("/dev/zero", s / "zero.vdt");
         return one(s / "zero.vdt");
       },
       1, 0, {"not a regular file"}},
      // Root reads a file whatever its permissions: the page then plays.
      {"Unreadable",
       [](const Scratch& s) {
         const std::string p = s.file("locked.vdt", sample_page(2));
         ::chmod(p.c_str(), 0);
         return one(p);
       },
       root() ? 0 : 1, root() ? 1u : 0u, {}},
      // A regular file whose first read fails: the process's own memory
      // from address 0.
      {"ReadError",
       [](const Scratch& s) {
         fs::create_symlink("/proc/self/mem", s / "mem.vdt");
         return one(s / "mem.vdt");
       },
       1, 0, {"read error"}},
      {"EmptyFile", [](const Scratch& s) { return one(s.file("empty.vdt", "")); }, 0, 1, {}},
      {"OnlyFF", [](const Scratch& s) { return one(s.file("ff.vdt", repeat('\xff', 65536))); }, 0,
       1, {}},
      {"TruncatedSequences",
       [](const Scratch& s) {
         return std::vector<std::string>{
             s.file("esc.vdt", "\x0c" "abc\x1b"), s.file("esc2.vdt", "\x0c\x1b\x25"),
             s.file("rep.vdt", "\x0c" "x\x12"), s.file("us.vdt", "\x0c\x1f\x45"),
             s.file("us1.vdt", "\x1f"),
             s.file("drcs.vdt", "\x0c\x1f\x23\x20\x20\x20\x42\x49\x1f\x23\x21\x40\x55\x55"),
             s.file("drcs_head.vdt", "\x0c\x1f\x23\x20\x20")};
       },
       0, 7, {}},
      {"RandomBytes",
       [](const Scratch& s) {
         std::mt19937 rng(7);
         std::vector<std::string> names;
         for (int i = 0; i < 20; ++i) {
           std::string bytes(1 + rng() % 4000, '\0');
           for (char& c : bytes) c = static_cast<char>(rng());
           names.push_back(s.file("random" + std::to_string(i) + ".vdt", bytes));
         }
         return names;
       },
       0, 20, {}},
      {"OddNames",
       [](const Scratch& s) {
         return std::vector<std::string>{s.file("bad \xff\xfe utf8.vdt", sample_page(3)),
                                         s.file("a page with spaces.vdt", sample_page(4)),
                                         s.file("caf\xc3\xa9.vdt", sample_page(5)),
                                         s.file(repeat('n', 246) + ".vdt", sample_page(6)),
                                         s.file("ctl\x01\x1b[31m\x7f.vdt", sample_page(13))};
       },
       0, 5, {}},
      // Its picture would need a name of 259 bytes.
      {"NameOf255Bytes",
       [](const Scratch& s) { return one(s.file(repeat('m', 251) + ".vdt", sample_page(7))); }, 1,
       0, {"File name too long"}},
      {"Backslash", [](const Scratch& s) { return one(s.file("a\\b.vdt", sample_page(8))); }, 1,
       0, {"backslash"}},
      {"LinkLoop",
       [](const Scratch& s) {
         fs::create_symlink(s / "loop2.vdt", s / "loop1.vdt");
         fs::create_symlink(s / "loop1.vdt", s / "loop2.vdt");
         return one(s / "loop1.vdt");
       },
       1, 0, {"Too many levels of symbolic links"}},
      {"PathOf4000Bytes",
       [](const Scratch& s) {
         const std::string p = deep_page(s, 20);
         EXPECT_GT(p.size(), 4000u);
         return one(p);
       },
       0, 1, {}},
      {"PathBeyondTheLimit", [](const Scratch& s) { return one(deep_page(s, 25)); }, 1, 0,
       {"File name too long"}},
      // A directory met in a batch: the pages play (a file without read
      // permission too, for root), a page whose read fails is named, what
      // is no regular file is left out, links to
      // directories (one of them back to the directory itself) are not
      // followed.
      {"BatchWithBadEntries",
       [](const Scratch& s) {
         const std::string dir = s.folder("batch");
         s.file("batch/good.vdt", sample_page(9));
         s.file("batch/sub/deeper.vdt", sample_page(10));
         ::chmod(s.file("batch/locked.vdt", sample_page(11)).c_str(), 0);
         ::mkfifo((s / "batch/pipe.vdt").c_str(), 0644);
         fs::create_symlink("/dev/zero", s / "batch/zero.vdt");
         fs::create_symlink("/proc/self/mem", s / "batch/mem.vdt");
         fs::create_symlink(s / "batch/l2", s / "batch/l1");
         fs::create_symlink(s / "batch/l1", s / "batch/l2");
         fs::create_symlink(s / "batch/gone", s / "batch/dangling.vdt");
         fs::create_symlink(".", s / "batch/self");
         fs::create_directory_symlink(s / "batch", s / "batch/sub/up");
         return one(dir);
       },
       1, root() ? 3u : 2u, {"read error"}},
      // Pseudo-files that never end, and a file over the size limit: not
      // played to their end, named with the reason.
      {"PseudoFileWithoutEnd", [](const Scratch&) { return one("/proc/self/pagemap"); }, 1, 0,
       {"more than 16 MiB: not a page file"}},
      {"OverTheSizeLimit",
       [](const Scratch& s) {
         const std::string p = s.file("huge.vdt", sample_page(14));
         fs::resize_file(p, (std::uintmax_t{16} << 20) + 1);  // sparse: nothing is written
         return std::vector<std::string>{p, s.file("fine.vdt", sample_page(15))};
       },
       1, 1, {"more than 16 MiB: not a page file"}},
      {"FolderOf5000Pages",
       [](const Scratch& s) {
         const std::string dir = s.folder("many");
         for (int i = 0; i < 5000; ++i) {
           std::ofstream(dir + "/p" + std::to_string(i) + ".vdt", std::ios::binary)
               << "\x0c\x1b\x41page " << i;
         }
         return one(dir);
       },
       0, 5000, {}},
  };
  return all;
}

// Cases are named by their name in test listings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExporterMatrix : public ::testing::TestWithParam<Case> {};

std::size_t pictures_in(const fs::path& dir) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != decltype(it){};
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".png") ++n;
  }
  return n;
}

TEST_P(ExporterMatrix, EndsInTimeWithItsStatusPicturesAndMessages) {
  const Case& c = GetParam();
  const Scratch s;
  const std::vector<std::string> inputs = c.make(s);
  const std::string out = s.folder("pictures");
  std::vector<std::string> args = {"-o", out, "--"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const RunResult r = run(exporter_binary(), args, {.seconds = short_runs() ? 120.0 : 30.0});

  ASSERT_FALSE(r.timed_out) << "still running after " << r.seconds << " s";
  ASSERT_EQ(r.signal, 0) << r.err;
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(pictures_in(out), c.written) << r.err;
  EXPECT_EQ(r.out, "");

  // Every line says who speaks; the failures name their input and their
  // reason; the last line counts what was written and what failed.
  const std::vector<std::string> lines = lines_of(r.err);
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("quarmel-render: ", 0), 0u) << line;
  const std::size_t failures = lines.size() - 1;
  EXPECT_EQ(lines.back().rfind("quarmel-render: " + std::to_string(c.written) + " written, " +
                                   std::to_string(failures) + " failed, ",
                               0),
            0u)
      << lines.back();
  EXPECT_EQ(failures == 0, c.status == 0) << r.err;
  for (const std::string& reason : c.reasons) {
    bool found = false;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      found = found || lines[i].find(reason) != std::string::npos;
    }
    EXPECT_TRUE(found) << "no line says \"" << reason << "\":\n" << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(BadInputs, ExporterMatrix, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// A FIFO named as a page is never opened: a writer waiting on it would
// come through at the first open, even a non-blocking one for reading.
TEST(ExporterInputs, AFifoNamedAsAPageIsNeverOpened) {
  const Scratch s;
  const std::string fifo = s / "pipe.vdt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::atomic<bool> releasing{false}, opened_early{false};
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);  // waits for a reader
    opened_early = !releasing;
    if (fd >= 0) ::close(fd);
  });
  const RunResult r = run(exporter_binary(), {"-o", s / "out.png", fifo}, {.seconds = 20});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a woken writer has run by now
  releasing = true;
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  ::close(reader);
  EXPECT_FALSE(opened_early) << "the exporter opened the FIFO";
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

// `quarmel-render /proc/self`: every pseudo-file is read up to the size
// limit at most, and the run ends in a few seconds.
TEST(ExporterInputs, TheProcessesOwnProcFolderEndsInTime) {
  const Scratch s;
  const RunResult r = run(exporter_binary(), {"-o", s / "out", "/proc/self"}, {.seconds = 60});
  ASSERT_FALSE(r.timed_out) << r.seconds << " s";
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("/proc/self/pagemap: more than 16 MiB: not a page file"),
            std::string::npos)
      << r.err.substr(0, 2000);
}

// A chain of directories 5 000 deep: walked without a copy of the path
// per level, so that memory stays near that of a single page. The pages
// whose path the system still takes are played; where the path becomes
// longer than the system takes, the walk says so once.
TEST(ExporterInputs, ADeepTreeIsWalkedInBoundedMemory) {
  const Scratch s;
  const int depth = short_runs() ? 2500 : 5000;
  int fd = ::open(s.path().c_str(), O_RDONLY | O_DIRECTORY);
  const std::string page = sample_page(16);
  for (int i = 0; i < depth && fd >= 0; ++i) {
    if (i == 100 || i == 1500) {
      const int file = ::openat(fd, "page.vdt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      EXPECT_EQ(::write(file, page.data(), page.size()), static_cast<ssize_t>(page.size()));
      ::close(file);
    }
    ::mkdirat(fd, "d", 0755);
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::string flat = s.file("flat/page.vdt", page);
  const RunResult base = run(exporter_binary(), {"-o", s / "flat-out", s / "flat"});
  ASSERT_EQ(base.status, 0) << base.err;
  const RunResult r = run(exporter_binary(), {"-o", s / "out", s / "d"}, {.seconds = 60});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> lines = lines_of(r.err);
  ASSERT_EQ(lines.size(), 2u) << r.err.substr(0, 2000);
  EXPECT_NE(lines[0].find("File name too long"), std::string::npos) << lines[0].substr(0, 200);
  EXPECT_EQ(lines[1].rfind("quarmel-render: 2 written, 1 failed, ", 0), 0u) << lines[1];
  // A sanitizer's quarantine keeps what was freed: its peak says nothing.
  if (!sanitized()) {
    EXPECT_LT(r.max_rss_kb, base.max_rss_kb + 8 * 1024)
        << "peak " << r.max_rss_kb << " kB against " << base.max_rss_kb << " kB";
  }
  std::printf("[ figures  ] a tree %d deep walked with a peak of %ld kB (one page: %ld kB)\n",
              depth, r.max_rss_kb, base.max_rss_kb);
  // Both trees removed by a program that walks them by descriptors: a
  // walk by paths here would cost this process far more than the exporter.
  EXPECT_EQ(run("/bin/rm", {"-rf", s / "d", s / "out"}).status, 0);
}

// Pages that draw nothing, however long, give the picture of the empty
// page: NUL, with or without its parity bit, and the end of a file are
// ignored alike.
TEST(ExporterPictures, PagesThatDrawNothingGiveTheEmptyPagesPicture) {
  const Scratch s;
  const std::vector<std::string> inputs = {s.file("empty.vdt", ""),
                                           s.file("ff.vdt", repeat('\x80', 100000)),
                                           s.file("nul.vdt", repeat('\0', 100000))};
  std::vector<std::string> args = {"-q", "-o", s.folder("out")};
  args.insert(args.end(), inputs.begin(), inputs.end());
  const RunResult r = run(exporter_binary(), args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string blank = slurp(s / "out/empty.vdt.png");
  ASSERT_FALSE(blank.empty());
  EXPECT_EQ(slurp(s / "out/ff.vdt.png"), blank);
  EXPECT_EQ(slurp(s / "out/nul.vdt.png"), blank);
}

// A device or a FIFO named as the picture stays what it is and gets the
// picture written into it, as a shell's redirection would: nothing is
// renamed over it (which, for -o /dev/null run by root, would put a file
// in the place of the device).
TEST(ExporterPictures, ADeviceOrAFifoNamedAsThePictureIsWrittenInto) {
  const Scratch s;
  const std::string page = s.file("page.vdt", sample_page(12));
  ASSERT_EQ(run(exporter_binary(), {"-q", "-o", s / "page.png", page}).status, 0);
  const std::string picture = slurp(s / "page.png");
  fs::remove(s / "page.png");
  std::vector<std::string> targets = {s / "fifo.png"};
  ::mkfifo(targets[0].c_str(), 0644);
  if (::mknod((s / "null.png").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) {
    targets.push_back(s / "null.png");
  }
  for (const std::string& target : targets) {
    struct stat before {};
    ::lstat(target.c_str(), &before);
    std::string received;
    std::thread reader;
    if (S_ISFIFO(before.st_mode)) reader = std::thread([&] { received = slurp(target); });
    const RunResult r = run(exporter_binary(), {"-o", target, page}, {.seconds = 20});
    if (reader.joinable()) reader.join();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    if (S_ISFIFO(before.st_mode)) {
      EXPECT_EQ(received, picture) << target;
    }
    struct stat after {};
    ASSERT_EQ(::lstat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << target;
    EXPECT_EQ(after.st_rdev, before.st_rdev) << target;
  }
  EXPECT_EQ(names_in(s.path()).size(), targets.size() + 1) << "no temporary file is left";
}

}  // namespace
}  // namespace quarmel::reliability
