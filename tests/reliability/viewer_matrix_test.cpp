// The viewer on every kind of bad input, in-process and headless on the
// host's files: as the argument, and met in the chooser. A name that is no
// regular file that can be opened is never read: the viewer shows the
// chooser on the mask it made, as for any name no file bears; a file that
// opens is played to its end or to its first failing read, its path shown
// in the path box. Whatever the input, the viewer ends with status 0 and
// says nothing on its standard streams. The real binary without a display
// ends at once with one line saying why, whatever it was given.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "support.h"
#include "viewer_support.h"

namespace quarmel::reliability {
namespace {

bool root() { return ::geteuid() == 0; }

struct Case {
  const char* name;
  // Makes the input in the scratch tree; returns the argument to give.
  std::function<std::string(const Scratch&)> make;
  bool played;  // opened and played, else the chooser runs
};

std::string deep_dirs(int depth) {
  std::string rel;
  for (int i = 0; i < depth; ++i) rel += std::string(200, static_cast<char>('a' + i)) + "/";
  return rel;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"Missing", [](const Scratch& s) { return s / "missing.vdt"; }, false},
      {"Directory", [](const Scratch& s) { return s.folder("pages.vdt"); }, false},
      {"Fifo",
       [](const Scratch& s) {
         ::mkfifo((s / "pipe.vdt").c_str(), 0644);
         return s / "pipe.vdt";
       },
       false},
      {"LinkToDevZero",
       [](const Scratch& s) {
         fs::create_symlink("/dev/zero", s / "zero.vdt");
         return s / "zero.vdt";
       },
       false},
      {"LinkToDevNull",
       [](const Scratch& s) {
         fs::create_symlink("/dev/null", s / "null.vdt");
         return s / "null.vdt";
       },
       false},
      {"Unreadable",
       [](const Scratch& s) {
         const std::string p = s.file("locked.vdt", sample_page(1));
         ::chmod(p.c_str(), 0);
         return p;
       },
       root()},
      {"ReadError",
       [](const Scratch& s) {
         fs::create_symlink("/proc/self/mem", s / "mem.vdt");
         return s / "mem.vdt";
       },
       true},
      {"EmptyFile", [](const Scratch& s) { return s.file("empty.vdt", ""); }, true},
      {"OnlyFF", [](const Scratch& s) { return s.file("ff.vdt", std::string(65536, '\xff')); },
       true},
      {"TruncatedEscape", [](const Scratch& s) { return s.file("esc.vdt", "\x0c" "abc\x1b"); },
       true},
      {"TruncatedRep", [](const Scratch& s) { return s.file("rep.vdt", "\x0c" "x\x12"); }, true},
      {"TruncatedUs", [](const Scratch& s) { return s.file("us.vdt", "\x0c\x1f\x45"); }, true},
      {"TruncatedDownload",
       [](const Scratch& s) {
         return s.file("drcs.vdt", "\x0c\x1f\x23\x20\x20\x20\x42\x49\x1f\x23\x21\x40\x55\x55");
       },
       true},
      {"RandomBytes",
       [](const Scratch& s) {
         std::mt19937 rng(11);
         std::string bytes(20000, '\0');
         for (char& c : bytes) c = static_cast<char>(rng());
         return s.file("random.vdt", bytes);
       },
       true},
      {"NotUtf8", [](const Scratch& s) { return s.file("bad \xff\xfe.vdt", sample_page(2)); },
       true},
      {"Spaces", [](const Scratch& s) { return s.file("a page.vdt", sample_page(3)); }, true},
      // The host runtime takes a backslash for a separator: such a name
      // cannot be opened (the one limit of names).
      {"Backslash", [](const Scratch& s) { return s.file("a\\b.vdt", sample_page(4)); }, false},
      {"ControlCharacters",
       [](const Scratch& s) { return s.file("ctl\x01\x1b[31m\x7f.vdt", sample_page(10)); }, true},
      // Only drive C: stands for the host's files.
      {"OtherDrive", [](const Scratch&) { return std::string("Q:\\pages\\*.vdt"); }, false},
      {"OnlyBlanks", [](const Scratch&) { return std::string("     "); }, false},
      {"NameOf255Bytes",
       [](const Scratch& s) { return s.file(std::string(251, 'n') + ".vdt", sample_page(5)); },
       true},
      {"LinkLoop",
       [](const Scratch& s) {
         fs::create_symlink(s / "loop2.vdt", s / "loop1.vdt");
         fs::create_symlink(s / "loop1.vdt", s / "loop2.vdt");
         return s / "loop1.vdt";
       },
       false},
      {"PathOf4000Bytes",
       [](const Scratch& s) {
         const std::string p = s.file(deep_dirs(19) + "page.vdt", sample_page(6));
         EXPECT_GT(p.size(), 3800u);
         return p;
       },
       true},
      // Longer than any path: cut to the runtime's limit, it names nothing.
      {"PathBeyondTheLimit", [](const Scratch& s) { return s / (deep_dirs(22) + "x.vdt"); },
       false},
  };
  return all;
}

// Cases are named by their name in test listings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ViewerMatrix : public ::testing::TestWithParam<Case> {};

TEST_P(ViewerMatrix, AsTheArgumentPlaysOrShowsTheChooserAndEnds) {
  const Case& c = GetParam();
  const Scratch s;
  const std::string arg = c.make(s);
  Viewer v(play_then_escape(), s.path().string());
  EXPECT_EQ(v.run({arg}), 0);
  EXPECT_EQ(v.out.str(), "");
  EXPECT_EQ(v.err.str(), "");
  const std::string& mask = v.sys->shell.repnomext;
  if (c.played) {
    EXPECT_TRUE(v.path_box_shows(mask));
  } else {
    EXPECT_TRUE(v.path_box_empty());
    EXPECT_TRUE(v.mask_box_shows(mask));
  }
}

// Met in the chooser: a regular file is listed alone under its folder's
// "." and "..", anything else is not listed at all; Enter on the file
// opens it, and the chooser comes back after it.
TEST_P(ViewerMatrix, MetInTheChooserPlaysOrComesBackAndEnds) {
  const Case& c = GetParam();
  const Scratch s;
  const fs::path entry = c.make(s);
  std::error_code ec;
  if (entry.parent_path() != s.path() || !fs::exists(fs::symlink_status(entry, ec))) {
    GTEST_SKIP() << "no entry of its own in the folder";
  }
  if (fs::is_directory(entry, ec)) GTEST_SKIP() << "a directory is listed as one";
  const bool listed = fs::is_regular_file(entry, ec);
  const std::string mask = (s.path() / "*.vdt").string();
  KeyScript keys;
  if (listed) keys.extended(key::Down).extended(key::Down).keys({key::Enter});
  keys.pause().keys({key::Escape});
  Viewer v(std::move(keys), "/");
  EXPECT_EQ(v.run({mask}), 0);
  EXPECT_EQ(v.out.str() + v.err.str(), "");
  const std::string label = listed ? v.rt.screen_text(entry.filename()) : std::string();
  EXPECT_TRUE(shell::testing::row_shows(v.sys->graphics, 2, shell::fit_start(label, 12),
                                        listed ? 11 : 9));
  if (c.played) {
    EXPECT_EQ(v.sys->shell.nom, "C:" + entry.string());
    EXPECT_TRUE(v.path_box_shows(v.sys->shell.nom));
  } else {
    EXPECT_TRUE(v.path_box_empty());
  }
}

INSTANTIATE_TEST_SUITE_P(BadInputs, ViewerMatrix, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Pages that draw nothing leave the page area as a viewer that played
// nothing shows it.
TEST(ViewerPages, PagesThatDrawNothingLeaveThePageAreaBlank) {
  const Scratch s;
  Viewer none(play_then_escape(), s.path().string());
  none.run({s / "missing.vdt"});
  for (const std::string& bytes : {std::string(), std::string(100000, '\x80'),
                                   std::string(100000, '\0')}) {
    Viewer v(play_then_escape(), s.path().string());
    v.run({s.file("page.vdt", bytes)});
    EXPECT_TRUE(v.path_box_shows("C:" + (s / "page.vdt")));
    EXPECT_EQ(v.page_pixels(), none.page_pixels()) << bytes.size() << " bytes";
  }
}

// A file deleted after the chooser listed it and before Enter: it does
// not open, and the chooser comes back without it.
TEST(ViewerVanishing, AFileDeletedBetweenListingAndEnterIsNotPlayed) {
  const Scratch s;
  const std::string page = s.file("gone.vdt", sample_page(7));
  HandDisplay display;
  int stage = 0;
  display.on_idle = [&](std::deque<std::uint8_t>& keys) {
    if (stage == 0) {  // the chooser lists and waits
      fs::remove(page);
      push_extended(keys, key::Down);
      push_extended(keys, key::Down);
      keys.push_back(key::Enter);
    } else {
      display.quit = true;
    }
    ++stage;
  };
  Viewer v(display, "/");
  EXPECT_EQ(v.run({(s.path() / "*.vdt").string()}), 0);
  EXPECT_EQ(v.sys->shell.nom, "C:" + page);
  EXPECT_TRUE(v.path_box_empty());
  EXPECT_TRUE(shell::testing::row_shows(v.sys->graphics, 2, "", 9));
}

// A folder of 5 000 pages: the list holds every one; End, Up and Enter
// play the one before the last.
TEST(ViewerFolders, AFolderOf5000EntriesIsListedWholeAndBrowsed) {
  const Scratch s;
  const std::string dir = s.folder("many");
  for (int i = 0; i < 5000; ++i) {
    std::ofstream(dir + "/p" + std::to_string(10000 + i) + ".vdt", std::ios::binary)
        << "\x0c\x1b\x41page " << i;
  }
  KeyScript keys;
  keys.extended(key::End).pause().extended(key::Up).keys({key::Enter}).pause().keys({key::Escape});
  Viewer v(std::move(keys), "/");
  EXPECT_EQ(v.run({dir + "/"}, short_runs() ? 120 : 30), 0);
  // ".", "..", then the files in byte order.
  EXPECT_EQ(v.sys->shell.nom, "C:" + dir + "/p14998.vdt");
  EXPECT_TRUE(v.path_box_shows(v.sys->shell.nom));
  EXPECT_TRUE(shell::testing::row_shows(v.sys->graphics, 24, "p14999.vdt", 9));
}

// A link back to its own folder, opened again and again: the folder
// lists itself until the system refuses to follow so many links, then
// shows an empty list; nothing loops.
TEST(ViewerFolders, ALinkBackToItsFolderIsOpenedUntilTheSystemStopsIt) {
  const Scratch s;
  s.file("loop/page.vdt", sample_page(9));
  fs::create_directory_symlink(".", s / "loop/self");
  KeyScript keys;
  for (int i = 0; i < 100; ++i) keys.extended(key::Down).extended(key::Down).keys({key::Enter});
  keys.pause().keys({key::Escape});
  Viewer v(std::move(keys), "/");
  EXPECT_EQ(v.run({s / "loop/"}), 0);
  const std::string& mask = v.sys->shell.repnomext;
  std::size_t depth = 0;
  for (auto at = mask.find("/self/"); at != std::string::npos; at = mask.find("/self/", at + 1)) {
    ++depth;
  }
  EXPECT_GE(depth, 10u) << mask;
  EXPECT_LE(depth, 100u) << mask;
}

// The real binary, without a display, whatever its argument: one line
// saying why, status 1, nothing read and nothing left behind.
TEST(ViewerBinary, WithoutADisplayEveryArgumentEndsAtOnceWithOneLine) {
  const Scratch s;
  ::mkfifo((s / "pipe.vdt").c_str(), 0644);
  s.file("page.vdt", sample_page(8));
  const std::string cwd = s.folder("cwd");
  const auto before = snapshot(s.path());
  for (const std::string& arg :
       {std::string("/dev/zero"), s / "pipe.vdt", s / "page.vdt", s / "missing.vdt",
        std::string("bad \xff name"), std::string(5000, 'x')}) {
    const RunResult r = run(viewer_binary(), {arg}, {.seconds = 20, .cwd = cwd});
    EXPECT_FALSE(r.timed_out) << arg.substr(0, 40);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("quarmel: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(snapshot(s.path()), before);
}

// Text from outside in the viewer's message, here the window driver's
// name in its error: control characters are shown as \xNN, never sent.
TEST(ViewerBinary, TextFromOutsideIsShownWithoutItsControlCharacters) {
  RunOptions options{.seconds = 20};
  options.set["SDL_VIDEODRIVER"] = "\x1b[31mx\x07";
  const RunResult r = run(viewer_binary(), {}, options);
  EXPECT_EQ(r.status, 1) << r.err;
  ASSERT_EQ(lines_of(r.err).size(), 1u) << r.err;
  for (const char c : r.err) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << r.err;
  }
  if (r.err.find("SDL") != std::string::npos) {
    EXPECT_NE(r.err.find("\\x1b[31mx\\x07"), std::string::npos) << r.err;
  }
}

// Two arguments or more, however odd: the seven usage lines, status 1.
TEST(ViewerBinary, OddArgumentsGiveTheUsageText) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"a", "b"}, {"\xff\xfe", ""}, {"", "", ""},
        {std::string(5000, 'x'), "/dev/zero"}}) {
    const RunResult r = run(viewer_binary(), args, {.seconds = 20});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[1], "Quarmel 2.00");
    EXPECT_EQ(lines[3], "Quarmel [lecteur][chemin][fichier]");
  }
}

}  // namespace
}  // namespace quarmel::reliability
