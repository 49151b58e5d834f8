// The mask entry line: its keys at the ends of the text and inside it, the
// characters it refuses, Enter through cremask and Escape, the path limit,
// the scrolling of a long mask and the flickering cursor frame, pass by pass
// or by the clock.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "viewer_fixture.h"

namespace quarmel::shell {
namespace {

using namespace testing;

// In a case's keys, X + code stands for an extended key.
using Keys = std::vector<int>;
constexpr int X = 1000;
constexpr int BS = key::Backspace, CR = key::Enter, ESC = key::Escape;
constexpr int LEFT = X + key::Left, RIGHT = X + key::Right, HOME = X + key::Home,
              END = X + key::End, DEL = X + key::Delete;

KeyScript script_of(const std::vector<int>& keys) {
  KeyScript s;
  for (int k : keys) {
    if (k >= X) {
      s.extended(k - X);
    } else {
      s.keys({k});
    }
  }
  return s;
}

std::vector<int> repeat(int k, int times) { return std::vector<int>(static_cast<std::size_t>(times), k); }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<int> typed(const char* s) {
  std::vector<int> v;
  for (; *s != '\0'; ++s) v.push_back(static_cast<unsigned char>(*s));
  return v;
}

struct EditCase {
  const char* what;
  const char* mask;
  std::vector<int> keys;
  const char* want;
};

class MaskEditor : public ::testing::TestWithParam<EditCase> {};

TEST_P(MaskEditor, EditsACopyOfTheMask) {
  const EditCase& c = GetParam();
  DosViewer v(script_of(c.keys));
  v.screen();
  v.sys->shell.repnomext = c.mask;
  saisiemasque(*v.sys);
  EXPECT_EQ(v.sys->shell.repnomext, c.want);
}

const char* const kMask = "D:\\DATA\\*.VDT";
const char* const kShort = "D:\\DATA\\*.VD";

INSTANTIATE_TEST_SUITE_P(
    Keys, MaskEditor,
    ::testing::Values(
        EditCase{"EnterOnTheSameText", kMask, {CR}, kMask},
        EditCase{"EscapeLeavesTheMask", kMask, typed("ABC") + Keys{BS, ESC}, kMask},
        EditCase{"TypingAtTheEndLengthens", kShort, typed("T") + Keys{CR}, kMask},
        EditCase{"BackspaceThenType", kMask, repeat(BS, 3) + typed("TXT") + Keys{CR},
                 "D:\\DATA\\*.TXT"},
        EditCase{"TypingInsideOverwrites", kMask, {HOME, 'E', CR}, "E:\\DATA\\*.VDT"},
        EditCase{"LeftThenOverwrite", kMask, repeat(LEFT, 3) + typed("PAG") + Keys{CR},
                 "D:\\DATA\\*.PAG"},
        EditCase{"LeftStopsAtTheStart", kMask, {HOME, LEFT, LEFT, 'E', CR}, "E:\\DATA\\*.VDT"},
        EditCase{"RightStopsAtTheEnd", kShort, {LEFT, RIGHT, RIGHT, RIGHT, 'T', CR}, kMask},
        EditCase{"BackspaceAtTheStartDoesNothing", kMask, {HOME, BS, 'E', CR},
                 "E:\\DATA\\*.VDT"},
        EditCase{"BackspaceInsideClosesUp", kMask, repeat(LEFT, 6) + Keys{BS, BS, CR},
                 "D:\\DA\\*.VDT"},
        EditCase{"DeleteInsideClosesUp",
                 kMask,
                 Keys{HOME, RIGHT, RIGHT, RIGHT} + repeat(DEL, 5) + Keys{CR},
                 "D:\\*.VDT"},
        EditCase{"DeleteAtTheEndDoesNothing", kShort, {END, DEL, DEL, 'T', CR}, kMask},
        EditCase{"HomeAndEnd", kShort, {HOME, END, 'T', CR}, kMask},
        EditCase{"SpaceTabControlAndHighBytesRefused",
                 kShort,
                 {' ', key::Tab, 0x01, 0x80, 0xE9, 0xFF, 'T', CR},
                 kMask},
        EditCase{"Character127Accepted", kShort, {0x7F, CR}, "D:\\DATA\\*.VD\x7F"},
        EditCase{"OtherExtendedKeysDoNothing", kShort,
                 {X + key::Up, X + key::F1, X + key::Insert, 'T', CR}, kMask},
        EditCase{"EmptyTextGivesTheCurrentDirectory", kMask, repeat(BS, 13) + Keys{CR},
                 "D:\\DATA\\VDT\\*.*"},
        EditCase{"LowerCaseDriveGivesItsRoot", kMask,
                 repeat(BS, 13) + typed("a:*.vdt") + Keys{CR}, "a:\\*.vdt"}),
    [](const auto& p) { return std::string(p.param.what); });

// A mask of `length` characters on drive D.
std::string mask_of_length(std::size_t length) {
  std::string m = "D:\\";
  while (m.size() < length) m += 'A';
  return m;
}

TEST(MaskEditorLimit, TypingStopsAtThePathLimitButOverwritingGoesOn) {
  // 77 characters; DOS paths hold 79. Three typed, the third refused.
  const std::string start = mask_of_length(77);
  DosViewer v(script_of(typed("XYZ") + Keys{ESC}));
  v.screen();
  v.sys->shell.repnomext = start;
  saisiemasque(*v.sys);
  EXPECT_EQ(v.sys->shell.repnomext, start);
  // The cursor after the 79th character stays in the 72 columns of the box.
  const std::string text = start + "XY";
  EXPECT_TRUE(mask_box_shows(v.sys->graphics, text.substr(text.size() - 71)));

  DosViewer w(script_of(typed("XY") + Keys{HOME, 'E', ESC}));
  w.screen();
  w.sys->shell.repnomext = start;
  saisiemasque(*w.sys);
  EXPECT_TRUE(mask_box_shows(w.sys->graphics, ("E" + text.substr(1)).substr(0, 72)));
}

TEST(MaskEditorView, LongMaskScrollsSoThatTheCursorStaysInView) {
  std::string mask = "/";
  for (int i = 0; mask.size() < 100; ++i) mask += static_cast<char>('a' + i % 26);
  struct Step {
    std::vector<int> keys;
    std::size_t first;  // first character shown
  };
  const std::vector<Step> steps = {
      {{}, 100 - 71},          // at the end: the end shows, the cursor after it
      {{HOME}, 0},             // at the start
      {repeat(RIGHT, 75), 4},  // column 71 holds the cursor
      {{END}, 29},
      {repeat(LEFT, 40), 29},  // still in view: nothing moves
      {repeat(LEFT, 40), 20},  // the cursor at 20 leads the view back
  };
  std::vector<int> keys;
  for (const Step& s : steps) {
    keys = keys + s.keys;
    HostViewer v(script_of(keys + Keys{ESC}));
    v.screen();
    v.sys->shell.repnomext = mask;
    saisiemasque(*v.sys);
    EXPECT_TRUE(mask_box_shows(v.sys->graphics, mask.substr(s.first, 72)))
        << "after " << keys.size() << " keys";
  }
}

TEST(MaskEditorView, HostNamesShowInCodePage437AndTheCursorStepsOverWholeCharacters) {
  // "/d/Été/*.vtx": 12 characters, 14 bytes.
  const std::string mask = "/d/\xC3\x89t\xC3\xA9/*.vtx";
  HostViewer v(script_of(repeat(LEFT, 7) + Keys{'e', BS, BS, LEFT, 'E', ESC}));
  v.screen();
  v.sys->shell.repnomext = mask;
  saisiemasque(*v.sys);
  EXPECT_EQ(v.sys->shell.repnomext, mask);
  // é overwritten by e, then Backspace over e and t, Left, E over É.
  EXPECT_TRUE(mask_box_shows(v.sys->graphics, "/d/E/*.vtx"));
}

TEST(MaskEditorView, EnterHandsTheRealBytesToCremask) {
  HostViewer v(script_of(Keys{LEFT, LEFT, LEFT, 'x', CR}));
  v.screen();
  v.sys->shell.repnomext = "C:/d/\xC3\x89t\xC3\xA9/*.vtx";
  saisiemasque(*v.sys);
  EXPECT_EQ(v.sys->shell.repnomext, "C:/d/\xC3\x89t\xC3\xA9/*.xtx");
}

// Without a clock (a run without a window) the frame steps once a pass.
TEST(MaskEditorCursor, FrameAfterTheTextStepsThroughTheSixteenColoursFrameByFrame) {
  FramedDosViewer v;
  v.screen();
  v.sys->shell.repnomext = kMask;  // 13 characters
  v.display.keys_at[20] = {0, key::Left};
  v.display.last_frame = 40;
  std::vector<int> top_left, top_old;
  v.display.on_frame = [&](int, const platform::Framebuffer& fb) {
    // The top edge of the frame in the middle of its cell: never a glyph dot.
    const int before = 32 + 8 * 12, after = 32 + 8 * 13;
    top_left.push_back(fb.at(before + 4, 33));
    top_old.push_back(fb.at(after + 4, 33));
  };
  saisiemasque(*v.sys);
  ASSERT_EQ(top_old.size(), 41u);
  // Frames 0..20: the frame stands after the last character, one colour
  // further each frame.
  for (int f = 1; f <= 20; ++f) {
    EXPECT_EQ(top_old[f], (top_old[f - 1] + 1) % 16) << "frame " << f;
    EXPECT_EQ(top_left[f], 0) << "frame " << f;
  }
  // After Left (read after frame 20): the frame stands on the last
  // character and the old one is gone.
  for (int f = 22; f <= 40; ++f) {
    EXPECT_EQ(top_old[f], 0) << "frame " << f;
    EXPECT_EQ(top_left[f], (top_left[f - 1] + 1) % 16) << "frame " << f;
  }
}

TEST(MaskEditorCursor, WaitsForTheNextFrameOnEveryPassWithoutAKey) {
  KeyScript script;
  for (int i = 0; i < 12; ++i) script.pause();
  script.keys({'T'});
  for (int i = 0; i < 3; ++i) script.pause();
  script.keys({CR});
  DosViewer v(std::move(script));
  v.screen();
  v.sys->shell.repnomext = kShort;
  const auto idles = v.kb.idles();
  saisiemasque(*v.sys);
  EXPECT_EQ(v.kb.idles() - idles, 15u);
  EXPECT_EQ(v.sys->shell.repnomext, kMask);
}

// With the program's clock the frame takes the next colour every 1/16 s of
// it, however often the window wakes: here at each refresh, 60 a second.
TEST(MaskEditorCursor, WithAClockTheFrameStepsSixteenTimesASecondAndAKeyShowsAtOnce) {
  FramedDosViewer v;
  v.screen();
  v.sys->shell.repnomext = kMask;  // 13 characters
  RestClock clock(v.kb, 16'667);
  v.sys->clock = &clock;
  v.display.keys_at[40] = {0, key::Left};
  v.display.last_frame = 80;
  const std::int64_t start = clock.now();
  std::vector<int> after_text, on_last, want;
  v.display.on_frame = [&](int, const platform::Framebuffer& fb) {
    const int last = 32 + 8 * 12, after = 32 + 8 * 13;
    on_last.push_back(fb.at(last + 4, 33));
    after_text.push_back(fb.at(after + 4, 33));
    // Colour 1 first, one further each 62.5 ms since the editor began.
    want.push_back(static_cast<int>((1 + (clock.now() - start) / 62'500) % 16));
  };
  saisiemasque(*v.sys);
  ASSERT_EQ(after_text.size(), 81u);
  ASSERT_EQ(want[80], (1 + 80 * 16'667 / 62'500) % 16);  // 21 steps in 80 refreshes
  // Frames 0..40: the frame stands after the text. Left came during frame
  // 40: frame 41 already shows it on the last character, the old one gone,
  // and the colours go on at the same pace.
  for (int f = 0; f <= 80; ++f) {
    EXPECT_EQ(f <= 40 ? after_text[f] : on_last[f], want[f]) << "frame " << f;
    EXPECT_EQ(f <= 40 ? on_last[f] : after_text[f], 0) << "frame " << f;
  }
  // The editor asks to rest until the next step, never until a refresh.
  ASSERT_FALSE(clock.deadlines.empty());
  for (std::int64_t d : clock.deadlines) EXPECT_EQ((d - start) % 62'500, 0) << d;
  EXPECT_GT(clock.deadlines.back() - clock.deadlines.front(), 1'000'000);
}

}  // namespace
}  // namespace quarmel::shell
