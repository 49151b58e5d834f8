// Playback: a page file is opened, its path shown in the path box, and its
// bytes handed one by one to the interpreter until its end, a read error or
// a waiting key, which stays unread.

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_runtime.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "shell/system.h"

namespace quarmel::videotex {
namespace {

using platform::DosRuntime;
using platform::DosTree;
using platform::Keyboard;
using platform::KeyScript;

// A viewer on an in-memory DOS drive D:. Keys come from a script; the keys
// after a pause arrive only once the program waits for one, so a playback
// runs to its end before them.
struct Viewer {
  explicit Viewer(KeyScript script = KeyScript{}.pause().keys({27}))
      : kb(std::move(script)),
        rt(kb, DosTree{.current_drive = 'D', .drives = {{'D', "\\DATA\\VDT"}}}),
        sys(rt) {
    sys.page.efface_ecran();
    sys.page.varinit();
  }
  Keyboard kb;
  DosRuntime rt;
  System sys;
};

// Pixels of colour `c` in a rectangle.
int count(const platform::Framebuffer& fb, int l, int t, int r, int b, int c) {
  int n = 0;
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) n += fb.at(x, y) == c;
  return n;
}

// A closed path box as the screen has it: grey inner outline, black interior.
void draw_path_box(platform::Graphics& g) {
  g.setcolor(7);
  g.rectangle(26, 70, 614, 85);
}

TEST(Lecfich, AMissingFileGivesMinusOneAndTouchesNothing) {
  Viewer v;
  draw_path_box(v.sys.graphics);
  const platform::Framebuffer before = v.sys.graphics.framebuffer();
  const page::Page page_before = v.sys.page;
  EXPECT_EQ(v.sys.decoder.lecfich("D:\\DATA\\VDT\\NONE.VDT"), -1);
  EXPECT_EQ(v.sys.graphics.framebuffer(), before);
  EXPECT_EQ(v.sys.page, page_before);
  EXPECT_EQ(v.sys.decoder.litcar(), -1) << "no stream is left open";
}

TEST(Lecfich, AnEmptyFileShowsItsNameChangesNothingAndGivesZero) {
  Viewer v;
  v.rt.add_file("D:\\DATA\\VDT\\EMPTY.VDT", std::string());
  draw_path_box(v.sys.graphics);
  const page::Page page_before = v.sys.page;
  const std::string name = "D:\\DATA\\VDT\\EMPTY.VDT";
  EXPECT_EQ(v.sys.decoder.lecfich(name), 0);
  const auto& fb = v.sys.graphics.framebuffer();
  const int right = 32 + 8 * static_cast<int>(name.size()) - 1;
  EXPECT_GT(count(fb, 32, 75, right, 82, 11), 40) << "the name is written in colour 11";
  EXPECT_EQ(count(fb, 0, 0, 639, 479, 11), count(fb, 32, 75, right, 82, 11))
      << "nothing in colour 11 outside the name's cells";
  EXPECT_EQ(v.sys.page, page_before);
  EXPECT_EQ(v.kb.polls(), 1u) << "one pass: the read that finds the end (0xFF to affiche)";
  EXPECT_EQ(v.kb.kbhit(), 0) << "no key consumed or produced";
}

TEST(Lecfich, TheFillClearsThePreviousPathInsideTheBoxOnly) {
  Viewer v;
  v.rt.add_file("D:\\A.VDT", std::string());
  v.rt.add_file("D:\\DATA\\VDT\\LONGNAME.VDT", std::string());
  auto& g = v.sys.graphics;
  draw_path_box(g);
  g.putpixel(100, 60, 11);  // outside the box: must stay
  ASSERT_EQ(v.sys.decoder.lecfich("D:\\DATA\\VDT\\LONGNAME.VDT"), 0);
  ASSERT_EQ(v.sys.decoder.lecfich("D:\\A.VDT"), 0);
  const auto& fb = g.framebuffer();
  EXPECT_GT(count(fb, 32, 75, 32 + 8 * 8 - 1, 82, 11), 0);
  EXPECT_EQ(count(fb, 32 + 8 * 8, 71, 613, 84, 11), 0) << "the longer path is gone";
  EXPECT_EQ(fb.at(100, 60), 11);
  EXPECT_EQ(count(fb, 26, 70, 614, 70, 7), 614 - 26 + 1) << "the outline is kept";
}

TEST(Lecfich, TheOneArgumentFormCutsTheNameAtTheBoxWidth) {
  Viewer v;
  const std::string name = "D:\\" + std::string(60, 'D') + "\\" + "PAGE.VDT";
  v.rt.add_file(name, std::string());
  draw_path_box(v.sys.graphics);
  ASSERT_EQ(v.sys.decoder.lecfich(name), 0);
  EXPECT_EQ(count(v.sys.graphics.framebuffer(), 609, 0, 639, 479, 11), 0);
}

TEST(Lecfich, AKeyAlreadyWaitingStopsBeforeTheFirstByteAndStaysUnread) {
  Viewer v(KeyScript{}.keys({'x'}).pause().keys({27}));
  v.rt.add_file("D:\\DATA\\VDT\\P.VDT", std::string("\x09\x09\x09", 3));
  draw_path_box(v.sys.graphics);
  EXPECT_EQ(v.sys.decoder.lecfich("D:\\DATA\\VDT\\P.VDT"), 0);
  ASSERT_EQ(v.rt.open_calls().size(), 1u);
  EXPECT_TRUE(v.rt.open_calls()[0].opened);
  EXPECT_EQ(v.sys.page.curX, 1) << "no byte reached the interpreter";
  EXPECT_GT(count(v.sys.graphics.framebuffer(), 32, 75, 200, 82, 11), 0) << "name shown";
  EXPECT_EQ(v.sys.decoder.litcar(), -1) << "the stream is closed";
  EXPECT_EQ(v.kb.kbhit(), 1);
  EXPECT_EQ(v.kb.getch(), 'x');
}

TEST(Lecfich, PlaysOnTopOfWhatThePreviousFileLeft) {
  Viewer v;
  v.rt.add_file("D:\\DATA\\VDT\\TAB.VDT", std::string("\x09\x09", 2));
  ASSERT_EQ(v.sys.decoder.lecfich("TAB.VDT"), 0);
  ASSERT_EQ(v.sys.decoder.lecfich("TAB.VDT"), 0);
  EXPECT_EQ(v.sys.page.curX, 5) << "the second file starts where the first ended";
}

// Bytes that a text-mode read would change or stop at reach the interpreter
// untranslated: CR returns the cursor to column 1, 0x1A does not end the file.
struct BytesCase {
  const char* what;
  std::string bytes;
  int want_x;
};

class PlayedBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(PlayedBytes, ReachTheInterpreter) {
  const BytesCase& c = GetParam();
  Viewer v;
  v.rt.add_file("D:\\DATA\\VDT\\B.VDT", c.bytes);
  ASSERT_EQ(v.sys.decoder.lecfich("D:\\DATA\\VDT\\B.VDT"), 0);
  EXPECT_EQ(v.sys.page.curX, c.want_x) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Untranslated, PlayedBytes,
    ::testing::Values(BytesCase{"tabs alone", std::string("\x09\x09\x09", 3), 4},
                      BytesCase{"CR returns to column 1", std::string("\x09\x09\x09\x0D\x09", 5), 2},
                      BytesCase{"CR LF is not turned into LF", std::string("\x09\x09\x0D\x0A", 4), 1},
                      BytesCase{"0x1A is no end of file", std::string("\x1A\x09\x09", 3), 3},
                      BytesCase{"0x89 arrives as a tab", std::string("\x89\x09", 2), 3}));

TEST(Play, ReadsTheWholeStreamAndResetsTheSource) {
  Viewer v;
  platform::MemoryStream s(std::string("\x09\x1A\x0D\x09\x09", 5));
  v.sys.decoder.play(s);
  EXPECT_TRUE(s.eof());
  EXPECT_EQ(v.sys.page.curX, 3);
  EXPECT_EQ(v.sys.decoder.litcar(), -1) << "litcar has no stream after play";
}

TEST(Play, AKeyPressedStopsItAndIsLeftForTheNextLoop) {
  Viewer v(KeyScript{}.keys({'k'}));
  platform::MemoryStream s(std::string("\x09\x09", 2));
  v.sys.decoder.play(s);
  EXPECT_FALSE(s.eof());
  EXPECT_EQ(s.fgetc(), 0x09) << "not a byte was read";
  EXPECT_EQ(v.kb.getch(), 'k');
}

TEST(Play, KeyboardIsPolledBeforeEveryByte) {
  Keyboard kb;  // no key ever comes
  DosRuntime rt(kb, DosTree{.current_drive = 'D', .drives = {}});
  System sys(rt);
  sys.page.varinit();
  platform::MemoryStream s(std::string(10, '\x09'));
  sys.decoder.play(s);
  EXPECT_EQ(kb.polls(), 11u) << "ten bytes and the read that finds the end";
}

// A read error gives -1 without the end mark. The loop ends on it as on the
// end of the file; otherwise it would hand 0xFF to the interpreter until a
// key came, and forever where no key can come (the exporter). The display
// below gives a key only after many polls, so that such a fault shows as a
// count of polls instead of a hang.
class PatientDisplay : public platform::Display {
 public:
  bool open(std::string&) override { return true; }
  void close() override {}
  bool poll(std::deque<std::uint8_t>& keys) override {
    if (++polls_ == 1000) keys.push_back(27);
    return true;
  }
  void wait(std::chrono::milliseconds, std::deque<std::uint8_t>& keys) override { poll(keys); }
  bool quit_requested() const override { return false; }

 private:
  int polls_ = 0;
};

struct ErrorViewer {
  ErrorViewer()
      : host(display),
        kb(host),
        rt(kb, DosTree{.current_drive = 'D', .drives = {{'D', ""}}}),
        sys(rt) {
    sys.page.varinit();
  }
  PatientDisplay display;
  platform::Host host;
  Keyboard kb;
  DosRuntime rt;
  System sys;
};

class FailingStream : public platform::Stream {
 public:
  explicit FailingStream(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  bool refill() override {
    if (!given_) {
      given_ = true;
      buf_ = reinterpret_cast<const std::uint8_t*>(bytes_.data());
      len_ = bytes_.size();
      return true;
    }
    flags |= kError;
    return false;
  }

 private:
  std::string bytes_;
  bool given_ = false;
};

TEST(Play, AReadErrorEndsThePlaybackLikeTheEndOfTheFile) {
  ErrorViewer v;
  FailingStream s(std::string("\x09\x09", 2));
  v.sys.decoder.play(s);
  EXPECT_TRUE(s.error());
  EXPECT_FALSE(s.eof());
  EXPECT_EQ(v.sys.page.curX, 3) << "the bytes before the error were played";
  EXPECT_EQ(v.kb.polls(), 3u) << "the loop went on after the error";
}

TEST(Lecfich, AReadErrorInAFileEndsItsPlayback) {
  ErrorViewer v;
  v.rt.add_file("D:\\BAD.VDT", std::string("\x09\x09\x09\x09", 4));
  ASSERT_TRUE(v.rt.set_read_error("D:\\BAD.VDT", 2));
  EXPECT_EQ(v.sys.decoder.lecfich("D:\\BAD.VDT"), 0);
  EXPECT_EQ(v.sys.page.curX, 3);
  EXPECT_EQ(v.kb.polls(), 3u) << "the loop went on after the error";
}

}  // namespace
}  // namespace quarmel::videotex
