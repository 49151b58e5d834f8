// The file chooser on an in-memory DOS: what it lists and in which order,
// the window of 25 rows and its keys, opening directories and files, the
// function keys, and the limits of the list and of the mask.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "shell/chooser_list.h"
#include "shell/shell.h"
#include "viewer_fixture.h"

namespace quarmel::shell {
namespace {

using namespace testing;
using platform::FA_ARCH;
using platform::FA_DIREC;
using platform::FA_HIDDEN;
using platform::FA_SYSTEM;

// Files and directories of every kind beside the pages of D:\DATA\VDT.
void fill_data(DosRuntime& rt) {
  rt.add_file("D:\\DATA\\VDT\\P2.VDT", "\x0c");
  rt.add_file("D:\\DATA\\VDT\\P1.VDT", "\x0c");
  rt.add_file("D:\\DATA\\VDT\\A.VDT", "\x0c");
  rt.add_file("D:\\DATA\\VDT\\NOTE.TXT", "");
  rt.add_file("D:\\DATA\\VDT\\HIDDEN.VDT", "", FA_HIDDEN);
  rt.add_file("D:\\DATA\\VDT\\SYS.VDT", "", FA_SYSTEM);
  rt.add_file("D:\\DATA\\VDT\\OLD.VDT", "", FA_ARCH);
  rt.add_dir("D:\\DATA\\VDT\\ZED");
  rt.add_dir("D:\\DATA\\VDT\\PAGES");
  rt.add_dir("D:\\DATA\\VDT\\ARCHIVE", FA_DIREC | FA_ARCH);
  rt.add_dir("D:\\DATA\\VDT\\SECRET", FA_DIREC | FA_HIDDEN);
  rt.add_dir("D:\\DATA\\VDT\\DIR.EXT");
}

const std::vector<std::string> kDataList = {
    dir_entry("."),  dir_entry(".."), dir_entry("PAGES"), dir_entry("ZED"),
    "A.VDT",         "OLD.VDT",       "P1.VDT",           "P2.VDT"};

TEST(ChooserList, PlainDirectoriesFirstThenMatchingFilesEachInByteOrder) {
  platform::Keyboard kb;
  DosRuntime rt(kb, data_tree());
  fill_data(rt);
  const Listing got = list_entries(rt, "D:\\DATA\\VDT\\*.VDT");
  EXPECT_EQ(got.entries, kDataList);
}

TEST(ChooserList, SortFunctionComparesBytesUnsigned) {
  EXPECT_LT(sort_function("A", "B"), 0);
  EXPECT_GT(sort_function("b", "B"), 0);
  EXPECT_EQ(sort_function("P1.VDT", "P1.VDT"), 0);
  EXPECT_LT(sort_function("P1", "P1.VDT"), 0);  // a prefix sorts first
  EXPECT_GT(sort_function("\x82.VDT", "Z.VDT"), 0);  // 0x82 is above every ASCII byte
  EXPECT_LT(sort_function(dir_entry("."), dir_entry("..")), 0);
  EXPECT_LT(sort_function(dir_entry("ZZZ"), "0.VDT"), 0);
}

TEST(ChooserList, DirectoryPatternReplacesWhatFollowsTheLastSeparator) {
  EXPECT_EQ(directory_pattern("D:\\DATA\\VDT\\*.VDT"), "D:\\DATA\\VDT\\*.");
  EXPECT_EQ(directory_pattern("D:\\*.*"), "D:\\*.");
  EXPECT_EQ(directory_pattern("/home/me/pages/*.vtx"), "/home/me/pages/*.");
  EXPECT_EQ(directory_pattern("*.VDT"), "*.VDT");
  // The first character is never taken as the separator.
  EXPECT_EQ(directory_pattern("\\"), "\\");
}

TEST(Chooser, DrawsTheMaskAndTheListWithTheHighlight) {
  DosViewer v(KeyScript{}.extended(key::Down).extended(key::Down));
  fill_data(v.rt);
  v.screen();
  v.sys->shell.repnomext = "D:\\DATA\\VDT\\*.VDT";
  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_TRUE(mask_box_shows(v.sys->graphics, "D:\\DATA\\VDT\\*.VDT"));
  for (int row = 0; row < 25; ++row) {
    const std::string want = row < 8 ? kDataList[static_cast<std::size_t>(row)] : "";
    EXPECT_TRUE(row_shows(v.sys->graphics, row, want, row == 2 ? 11 : 9)) << "row " << row;
  }
}

TEST(Chooser, EmptyListShowsNothingAndEnterNamesTheDirectory) {
  DosViewer v(KeyScript{}.extended(key::Down).keys({key::Enter}).keys({key::Escape}));
  v.screen();
  v.sys->shell.repnomext = "A:\\*.*";
  EXPECT_EQ(choixfichier(*v.sys), 0);
  EXPECT_EQ(v.sys->shell.nom, "A:\\");
  EXPECT_EQ(v.sys->shell.oudeb, 0);
  EXPECT_EQ(v.sys->shell.oucur, 0);
  for (int row = 0; row < 25; ++row) EXPECT_TRUE(row_shows(v.sys->graphics, row, "", 0));
  EXPECT_EQ(choixfichier(*v.sys), 27);
}

// The window over a list of `count` files F00.VDT... in the root of A:,
// starting at the kept position and after the keys given.
struct WindowCase {
  const char* what;
  int count;
  int oudeb, oucur;  // as kept from an earlier call
  std::vector<int> keys;
  int want_oudeb, want_oucur;
};

class ChooserWindow : public ::testing::TestWithParam<WindowCase> {};

std::string page_name(int i) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "F%02d.VDT", i);
  return buf;
}

TEST_P(ChooserWindow, KeysMoveTheHighlightAndTheWindow) {
  const WindowCase& c = GetParam();
  KeyScript script;
  for (int code : c.keys) script.extended(code);
  DosViewer v(std::move(script));
  for (int i = 0; i < c.count; ++i) v.rt.add_file("A:\\" + page_name(i), "");
  v.screen();
  auto& st = v.sys->shell;
  st.repnomext = "A:\\*.*";
  st.oudeb = static_cast<std::int16_t>(c.oudeb);
  st.oucur = static_cast<std::int16_t>(c.oucur);
  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_EQ(st.oudeb, c.want_oudeb);
  EXPECT_EQ(st.oucur, c.want_oucur);
  for (int row = 0; row < 25; ++row) {
    const int entry = st.oudeb + row;
    const std::string want = entry < c.count ? page_name(entry) : "";
    EXPECT_TRUE(row_shows(v.sys->graphics, row, want, row == st.oucur ? 11 : 9)) << "row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChooserWindow,
    ::testing::Values(
        WindowCase{"End25", 25, 0, 0, {key::End}, 0, 24},
        WindowCase{"End24", 24, 0, 0, {key::End}, 0, 23},
        WindowCase{"End30", 30, 0, 0, {key::End}, 5, 24},
        WindowCase{"PgDn30", 30, 0, 0, {key::PgDn}, 24, 0},
        WindowCase{"PgDnNearTheEnd", 30, 0, 10, {key::PgDn}, 5, 24},
        WindowCase{"PgDnPgDn", 60, 0, 3, {key::PgDn, key::PgDn}, 48, 3},
        WindowCase{"PgUpToTheStart", 40, 10, 20, {key::PgUp}, 0, 20},
        WindowCase{"PgUpByAPage", 60, 30, 5, {key::PgUp}, 6, 5},
        WindowCase{"PgUpAmongTheFirst", 60, 0, 23, {key::PgUp}, 0, 0},
        WindowCase{"Home", 30, 5, 24, {key::Home}, 0, 0},
        WindowCase{"DownOnRow24Scrolls", 30, 0, 24, {key::Down}, 1, 24},
        WindowCase{"DownOnTheLastStays", 30, 5, 24, {key::Down}, 5, 24},
        WindowCase{"UpOnRow0Scrolls", 30, 3, 0, {key::Up}, 2, 0},
        WindowCase{"UpOnTheFirstStays", 30, 0, 0, {key::Up}, 0, 0},
        WindowCase{"DownDownUp", 30, 0, 0, {key::Down, key::Down, key::Up}, 0, 1},
        WindowCase{"OtherKeysDoNothing", 30, 2, 3, {key::F10, key::Left}, 2, 3},
        WindowCase{"EmptyList", 0, 0, 0, {key::Down, key::End}, 0, 0},
        // A highlight kept from a longer list goes to the last entry.
        WindowCase{"ShrunkList", 10, 0, 20, {key::Down}, 0, 9},
        WindowCase{"ShrunkFarBelow", 30, 40, 0, {key::Down}, 5, 24}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(Chooser, FirstDrawingUsesTheKeptPosition) {
  DosViewer v(KeyScript{});
  for (int i = 0; i < 40; ++i) v.rt.add_file("A:\\" + page_name(i), "");
  v.screen();
  auto& st = v.sys->shell;
  st.repnomext = "A:\\*.*";
  st.oudeb = 10;
  st.oucur = 4;
  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_TRUE(row_shows(v.sys->graphics, 0, page_name(10), 9));
  EXPECT_TRUE(row_shows(v.sys->graphics, 4, page_name(14), 11));
}

// Enter on the highlighted entry of a listing of D:\DATA\VDT or D:\DATA.
struct OpenCase {
  const char* what;
  const char* mask;
  int downs;
  int result;
  const char* want_mask;
  const char* want_nom;
};

class ChooserOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ChooserOpen, EnterOpensTheHighlightedEntry) {
  const OpenCase& c = GetParam();
  KeyScript script;
  for (int i = 0; i < c.downs; ++i) script.extended(key::Down);
  script.keys({key::Enter});
  DosViewer v(std::move(script));
  v.rt.add_file("D:\\DATA\\VDT\\P1.VDT", "\x0c");
  v.rt.add_dir("D:\\DATA\\VDT\\PAGES");
  v.rt.add_file("D:\\DATA\\X.VDT", "\x0c");
  v.rt.add_file("D:\\TOP.VDT", "\x0c");
  v.screen();
  auto& st = v.sys->shell;
  st.repnomext = c.mask;
  EXPECT_EQ(choixfichier(*v.sys), c.result);
  EXPECT_EQ(st.repnomext, c.want_mask);
  EXPECT_EQ(st.nom, c.want_nom);
  if (c.result == -1) {
    EXPECT_EQ(st.oudeb, 0);
    EXPECT_EQ(st.oucur, 0);
  } else {
    EXPECT_EQ(st.oucur, c.downs);  // kept for the next call
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ChooserOpen,
    ::testing::Values(
        // ".", "..", PAGES, P1.VDT
        OpenCase{"Dot", "D:\\DATA\\VDT\\*.VDT", 0, -1, "D:\\DATA\\VDT\\*.VDT", ""},
        OpenCase{"DotDot", "D:\\DATA\\VDT\\*.VDT", 1, -1, "D:\\DATA\\*.VDT", ""},
        OpenCase{"Directory", "D:\\DATA\\VDT\\*.VDT", 2, -1, "D:\\DATA\\VDT\\PAGES\\*.VDT", ""},
        OpenCase{"File", "D:\\DATA\\VDT\\*.VDT", 3, 0, "D:\\DATA\\VDT\\*.VDT",
                 "D:\\DATA\\VDT\\P1.VDT"},
        // ".", "..", VDT, X.VDT: one level below the root
        OpenCase{"DotDotToTheRoot", "D:\\DATA\\*.VDT", 1, -1, "D:\\*.VDT", ""},
        // The root: no "." and "..", DATA then TOP.VDT
        OpenCase{"FromTheRoot", "D:\\*.VDT", 0, -1, "D:\\DATA\\*.VDT", ""},
        OpenCase{"FileInTheRoot", "D:\\*.VDT", 1, 0, "D:\\*.VDT", "D:\\TOP.VDT"}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(Chooser, DirectoryWhoseMaskWouldBeTooLongStaysClosed) {
  // \ and seven names of eight characters: 64 characters of directory.
  std::string dir = "D:\\";
  for (char c = 'A'; c < 'A' + 7; ++c) dir += std::string(8, c) + "\\";
  DosViewer v(KeyScript{}.extended(key::Down).extended(key::Down).keys({key::Enter}));
  v.rt.add_dir(dir + "IIIIIIII");  // 73 characters: past the 65 of the directory part
  v.screen();
  const std::string mask = dir + "*.*";
  v.sys->shell.repnomext = mask;
  EXPECT_EQ(choixfichier(*v.sys), 27);  // Enter did not leave, Escape did
  EXPECT_EQ(v.sys->shell.repnomext, mask);
  EXPECT_EQ(v.sys->shell.oucur, 2);
}

TEST(Chooser, DirectoryThatFitsTheLimitOpens) {
  std::string dir = "D:\\";
  for (char c = 'A'; c < 'A' + 6; ++c) dir += std::string(8, c) + "\\";
  // 55 characters of directory; one more name of eight and its backslash
  // make 64.
  DosViewer v(KeyScript{}.extended(key::Down).extended(key::Down).keys({key::Enter}));
  v.rt.add_dir(dir + "GGGGGGGG");
  v.screen();
  v.sys->shell.repnomext = dir + "*.*";
  EXPECT_EQ(choixfichier(*v.sys), -1);
  EXPECT_EQ(v.sys->shell.repnomext, dir + "GGGGGGGG\\*.*");
}

// A folder of 100 000 pages and three directories: every entry is listed,
// the directories first; End reaches the last page and Enter plays it, and
// PgUp, Up and Down move through the end of the list as anywhere else.
TEST(Chooser, EveryEntryOfAHugeFolderIsListedAndReached) {
  constexpr int kFiles = 100000;
  DosViewer v(KeyScript{}
                  .extended(key::End)
                  .keys({key::Enter})
                  .extended(key::PgUp)
                  .extended(key::Up)
                  .extended(key::Down)
                  .extended(key::Down)
                  .keys({key::Enter}));
  for (int i = 0; i < kFiles; ++i) {
    char name[20];
    std::snprintf(name, sizeof name, "A:\\F%06d.VDT", kFiles - 1 - i);
    v.rt.add_file(name, "");
  }
  for (const char* d : {"A:\\ZZ", "A:\\MM", "A:\\AA"}) v.rt.add_dir(d);

  const Listing got = list_entries(v.rt, "A:\\*.*");
  ASSERT_EQ(got.entries.size(), kFiles + 3u);
  EXPECT_EQ(got.entries[0], dir_entry("AA"));
  EXPECT_EQ(got.entries[2], dir_entry("ZZ"));
  EXPECT_EQ(got.entries[3], "F000000.VDT");
  EXPECT_EQ(got.entries.back(), "F099999.VDT");

  v.screen();
  auto& st = v.sys->shell;
  st.repnomext = "A:\\*.*";
  EXPECT_EQ(choixfichier(*v.sys), 0);
  EXPECT_EQ(st.nom, "A:\\F099999.VDT");
  EXPECT_EQ(st.oudeb, kFiles + 3 - 25);
  EXPECT_EQ(st.oucur, 24);
  EXPECT_TRUE(row_shows(v.sys->graphics, 24, "F099999.VDT", 11));
  // PgUp goes 24 entries back, Up one more, Down twice: the 23rd from the end.
  EXPECT_EQ(choixfichier(*v.sys), 0);
  EXPECT_EQ(st.nom, "A:\\F099976.VDT");
  EXPECT_EQ(long{st.oudeb} + st.oucur, kFiles + 3 - 24);
}

TEST(Chooser, F1SwitchesToGreyAndBackToExactlyTheColourPalette) {
  DosViewer v(KeyScript{}.extended(key::F1).keys({key::Escape}).extended(key::F1).keys(
      {key::Escape}).extended(key::F1));
  v.screen();
  const platform::PaletteState colour = v.sys->graphics.palette_state();
  v.sys->shell.repnomext = "A:\\*.*";

  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_EQ(v.sys->shell.noirblanc, 1);
  const platform::PaletteState grey = v.sys->graphics.palette_state();
  EXPECT_NE(grey, colour);

  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_EQ(v.sys->shell.noirblanc, 0);
  EXPECT_EQ(v.sys->graphics.palette_state(), colour);

  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_EQ(v.sys->graphics.palette_state(), grey);
}

TEST(Chooser, F3ClearsThePageAreaThePageModelAndTheRegisters) {
  DosViewer v(KeyScript{}.extended(key::F3));
  v.screen();
  auto& gfx = v.sys->graphics;
  gfx.setfillstyle(platform::SOLID_FILL, 4);
  gfx.bar(287, 112, 613, 369);  // the whole inside of the page frame
  page::Page& page = v.sys->page;
  page.curX = 7;
  page.curY = 9;
  page.mode = 1;
  page.invers = 1;
  page.fond.set(3, 4, 2);
  page.ecran.set(3, 4, 0x41);
  page::Page want = page;
  want.efface_ecran();
  want.varinit();

  v.sys->shell.repnomext = "A:\\*.*";
  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_EQ(page, want);
  for (int y = 112; y <= 369; ++y) {
    for (int x = 287; x <= 613; ++x) {
      const bool cleared = x >= 290 && x <= 609 && y >= 116 && y <= 365;
      ASSERT_EQ(gfx.getpixel(x, y), cleared ? 0 : 4) << x << ", " << y;
    }
  }
}

TEST(Chooser, F2EditsTheMaskAndListsAgainFromTheTop) {
  // Back over "VDT", type "TXT", Enter; then Escape leaves the chooser.
  DosViewer v(KeyScript{}
                  .extended(key::Down)
                  .extended(key::F2)
                  .keys({key::Backspace, key::Backspace, key::Backspace})
                  .text("TXT")
                  .keys({key::Enter}));
  fill_data(v.rt);
  v.screen();
  auto& st = v.sys->shell;
  st.repnomext = "D:\\DATA\\VDT\\*.VDT";
  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_EQ(st.repnomext, "D:\\DATA\\VDT\\*.TXT");
  EXPECT_EQ(st.oudeb, 0);
  EXPECT_EQ(st.oucur, 0);
  EXPECT_TRUE(mask_box_shows(v.sys->graphics, "D:\\DATA\\VDT\\*.TXT"));
  EXPECT_TRUE(row_shows(v.sys->graphics, 3, dir_entry("ZED"), 9));
  EXPECT_TRUE(row_shows(v.sys->graphics, 4, "NOTE.TXT", 9));
  EXPECT_TRUE(row_shows(v.sys->graphics, 5, "", 0));
}

TEST(Chooser, CapitalsOfTheWindowKeysClearTheBoxAndMoveNothing) {
  DosViewer v(KeyScript{}.extended(key::Down).text("GIOQx"));
  fill_data(v.rt);
  v.screen();
  v.sys->shell.repnomext = "D:\\DATA\\VDT\\*.VDT";
  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_EQ(v.sys->shell.oucur, 1);
  EXPECT_TRUE(row_shows(v.sys->graphics, 1, kDataList[1], 11));
}

TEST(Chooser, WaitsForTheNextFrameOnEveryPassWithoutAKey) {
  KeyScript script;
  for (int i = 0; i < 10; ++i) script.pause();
  script.extended(key::Down);
  for (int i = 0; i < 5; ++i) script.pause();
  DosViewer v(std::move(script));
  fill_data(v.rt);
  v.screen();
  v.sys->shell.repnomext = "D:\\DATA\\VDT\\*.VDT";
  const auto idles = v.kb.idles(), polls = v.kb.polls();
  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_EQ(v.kb.idles() - idles, 15u);
  // One poll a pass: 15 without a key, one with Down, one with Escape.
  EXPECT_EQ(v.kb.polls() - polls, 17u);
}

TEST(ChooserScroll, LongHighlightedNameHoldsThenMovesOneCharacterAStepAndComesBack) {
  using W = ListWindow;
  const unsigned long last = 19 - W::kWidth;  // a name of 19 characters
  const unsigned long period = W::kHold + last * W::kStep + W::kHold;
  struct Tick {
    unsigned long ticks;
    std::size_t offset;
  };
  for (const Tick& t : {Tick{0, 0}, Tick{W::kHold - 1, 0}, Tick{W::kHold, 1},
                        Tick{W::kHold + W::kStep - 1, 1}, Tick{W::kHold + W::kStep, 2},
                        Tick{W::kHold + (last - 1) * W::kStep, last},
                        Tick{period - 1, last}, Tick{period, 0}, Tick{period + W::kHold, 1}}) {
    EXPECT_EQ(W::scroll_offset(19, t.ticks), t.offset) << "after " << t.ticks << " passes";
  }
  EXPECT_EQ(W::scroll_offset(12, 1000), 0u);  // a name that fits never moves
}

TEST(ChooserScroll, PassesToMoveCountToTheNextStepOfTheHighlightedName) {
  using W = ListWindow;
  platform::Graphics gfx;
  int driver = 0, mode = 0;
  gfx.initgraph(&driver, &mode, "");
  std::array<W::Row, W::kRows> rows{};
  rows[0] = {"SHORT.VDT", 9};
  rows[1] = {"A-NAME-OF-19-CHARS.", 11};  // 7 steps to its end
  W window;
  window.draw(gfx, rows, 0, 0);
  EXPECT_EQ(window.passes_to_move(), std::nullopt);  // it fits: it never moves
  window.draw(gfx, rows, 1, 1);
  const unsigned long last = 19 - W::kWidth;
  struct Step {
    unsigned long passes;  // passes gone by since the row was highlighted
    unsigned long left;
  };
  for (const Step& t : {Step{0, W::kHold}, Step{W::kHold - 1, 1}, Step{W::kHold, W::kStep},
                        Step{W::kHold + W::kStep + 3, W::kStep - 3},
                        // The end shows from the last step on, then the hold, then the start.
                        Step{W::kHold + (last - 1) * W::kStep, W::kStep + W::kHold},
                        Step{2 * W::kHold + last * W::kStep, W::kHold}}) {
    W w = window;
    w.tick(t.passes);
    EXPECT_EQ(w.passes_to_move(), t.left) << "after " << t.passes << " passes";
  }
}

// A host folder as a real archive holds it: long names, several dots, names
// in UTF-8, a subfolder.
class HostChooser : public ::testing::Test {
 protected:
  HostChooser() {
    tmp.file("E.ADRESSEUTILE1.vtx");
    tmp.file("short.vtx");
    tmp.file("\xC3\x89t\xC3\xA9.vtx");  // Été.vtx
    tmp.file("sub/inner.vtx");
    tmp.folder("dotted.dir");
  }
  TempFolder tmp;
};

TEST_F(HostChooser, ListsLongNamesCutWithAMarkerAndShowsThemInCodePage437) {
  HostViewer v(KeyScript{});
  v.screen();
  v.sys->shell.repnomext = tmp.dir() + "*.*";
  EXPECT_EQ(choixfichier(*v.sys), 27);
  const std::vector<std::pair<std::string, int>> rows = {
      {dir_entry("."), 11},        {dir_entry(".."), 9},   {dir_entry("sub"), 9},
      {"E.ADRESSEUT\xAF", 9},      {"short.vtx", 9},       {"\x90t\x82.vtx", 9}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(row_shows(v.sys->graphics, static_cast<int>(i), rows[i].first, rows[i].second))
        << "row " << i;
  }
  EXPECT_TRUE(row_shows(v.sys->graphics, 6, "", 0));
}

TEST_F(HostChooser, HighlightedLongNameScrollsAndIsCutAgainWhenLeft) {
  const std::string label = "E.ADRESSEUTILE1.vtx";
  KeyScript script;
  script.extended(key::Down).extended(key::Down).extended(key::Down);
  for (unsigned i = 0; i < ListWindow::kHold + 2 * ListWindow::kStep; ++i) script.pause();
  HostViewer v(std::move(script));
  v.screen();
  v.sys->shell.repnomext = tmp.dir() + "*.*";
  EXPECT_EQ(choixfichier(*v.sys), 27);
  // Three steps on: the row was cleared before each step was drawn.
  EXPECT_TRUE(row_shows(v.sys->graphics, 3, label.substr(3, 12), 11));

  KeyScript more;
  for (unsigned i = 0; i < ListWindow::kHold + 5 * ListWindow::kStep; ++i) more.pause();
  more.extended(key::Down);
  HostViewer w(std::move(more));
  w.screen();
  w.sys->shell.repnomext = tmp.dir() + "*.*";
  w.sys->shell.oucur = 3;
  EXPECT_EQ(choixfichier(*w.sys), 27);
  EXPECT_TRUE(row_shows(w.sys->graphics, 3, "E.ADRESSEUT\xAF", 9));
  EXPECT_TRUE(row_shows(w.sys->graphics, 4, "short.vtx", 11));
}

// With the program's clock the scrolling goes by the time, a pass every
// 1/60 s however the window wakes, and the chooser rests until the next step:
// its deadlines are those of the steps, and each rest here ends there.
TEST_F(HostChooser, WithAClockTheNameScrollsByTheTimeAndTheChooserRestsBetweenSteps) {
  const std::string label = "E.ADRESSEUTILE1.vtx";
  KeyScript script;
  script.extended(key::Down).extended(key::Down).extended(key::Down);
  script.pause().pause().pause();
  script.extended(key::Down).pause();  // short.vtx: nothing moves
  HostViewer v(std::move(script));
  RestClock clock(v.kb);
  v.sys->clock = &clock;
  v.screen();
  v.sys->shell.repnomext = tmp.dir() + "*.*";
  const std::int64_t start = clock.now();
  EXPECT_EQ(choixfichier(*v.sys), 27);
  constexpr std::int64_t kPass = 16'667;
  ASSERT_EQ(clock.deadlines.size(), 4u);
  EXPECT_EQ(clock.deadlines[0], start + ListWindow::kHold * kPass);
  EXPECT_EQ(clock.deadlines[1], clock.deadlines[0] + ListWindow::kStep * kPass);
  EXPECT_EQ(clock.deadlines[2], clock.deadlines[1] + ListWindow::kStep * kPass);
  // A name that fits: the chooser rests a long while, woken by a key.
  EXPECT_GE(clock.deadlines[3] - clock.deadlines[2], 10'000'000);
  EXPECT_TRUE(row_shows(v.sys->graphics, 3, "E.ADRESSEUT\xAF", 9));
  EXPECT_TRUE(row_shows(v.sys->graphics, 4, "short.vtx", 11));

  // Three steps on, the row shows the name from its fourth character.
  KeyScript three;
  three.extended(key::Down).extended(key::Down).extended(key::Down);
  three.pause().pause().pause();
  HostViewer w(std::move(three));
  RestClock wclock(w.kb);
  w.sys->clock = &wclock;
  w.screen();
  w.sys->shell.repnomext = tmp.dir() + "*.*";
  EXPECT_EQ(choixfichier(*w.sys), 27);
  EXPECT_TRUE(row_shows(w.sys->graphics, 3, label.substr(3, 12), 11));
}

TEST_F(HostChooser, EnterOpensWithTheRealBytesOfTheName) {
  HostViewer v(KeyScript{}.extended(key::End).keys({key::Enter}));
  v.screen();
  v.sys->shell.repnomext = tmp.dir() + "*.*";
  EXPECT_EQ(choixfichier(*v.sys), 0);
  EXPECT_EQ(v.sys->shell.nom, tmp.dir() + "\xC3\x89t\xC3\xA9.vtx");
  EXPECT_NE(v.rt.fopen(v.sys->shell.nom, "rb"), nullptr);
}

TEST_F(HostChooser, EnterWalksIntoASubfolderAndBackOut) {
  HostViewer v(KeyScript{}
                   .extended(key::Down)
                   .extended(key::Down)
                   .keys({key::Enter})
                   .extended(key::Down)
                   .keys({key::Enter}));
  v.screen();
  auto& st = v.sys->shell;
  st.repnomext = tmp.dir() + "*.vtx";
  EXPECT_EQ(choixfichier(*v.sys), -1);
  EXPECT_EQ(st.repnomext, tmp.dir() + "sub/*.vtx");
  EXPECT_EQ(choixfichier(*v.sys), -1);  // ".." on the second row
  EXPECT_EQ(st.repnomext, tmp.dir() + "*.vtx");
}

TEST_F(HostChooser, MaskBoxShowsTheEndOfAMaskTooLongForIt) {
  std::string deep = "sub";
  while (deep.size() < 90) deep += "/folder";
  tmp.folder(deep);
  HostViewer v(KeyScript{});
  v.screen();
  const std::string mask = tmp.dir() + deep + "/*.vtx";
  v.sys->shell.repnomext = mask;
  EXPECT_EQ(choixfichier(*v.sys), 27);
  EXPECT_TRUE(mask_box_shows(v.sys->graphics, "\xAE" + mask.substr(mask.size() - 71)));
}

}  // namespace
}  // namespace quarmel::shell
