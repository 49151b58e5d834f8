// Browsing keys and the pointer in the chooser: Space and Backspace play the
// next and the previous page, a click highlights a row, a double click opens
// it, the wheel moves the highlight, a dropped file plays and a dropped
// folder is listed; the window's title names the page shown.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime_support.h"
#include "shell/chooser_list.h"
#include "shell/shell.h"
#include "viewer_fixture.h"

namespace quarmel::shell {
namespace {

using namespace testing;

// ".", "..", PAGES, ZED, then A.VDT, B.VDT, C.VDT (entries 4..6).
void fill(DosRuntime& rt) {
  for (const char* f : {"B.VDT", "A.VDT", "C.VDT"}) rt.add_file(std::string("D:\\DATA\\VDT\\") + f, "\x0c");
  rt.add_dir("D:\\DATA\\VDT\\PAGES");
  rt.add_dir("D:\\DATA\\VDT\\ZED");
}

struct Outcome {
  int result;
  std::string nom;
  long highlight;
};

// One call of the chooser from entry `start`, with `script` (whose pointer
// events follow a pause: those waiting when the chooser starts were made
// while it did not listen, and are forgotten).
Outcome choose(long start, KeyScript script) {
  DosViewer v(std::move(script));
  fill(v.rt);
  v.screen();
  auto& st = v.sys->shell;
  st.repnomext = "D:\\DATA\\VDT\\*.VDT";
  st.oucur = static_cast<std::int16_t>(start);
  const int r = choixfichier(*v.sys);
  return {r, r == 0 ? st.nom : std::string(), long{st.oudeb} + st.oucur};
}

TEST(ChooserBrowse, SpaceAndBackspacePlayTheNextAndThePreviousPage) {
  struct Case {
    const char* what;
    long start;
    int key;
    int result;
    const char* nom;
    long highlight;
  };
  const Case cases[] = {
      {"Space from a directory: the first page", 0, ' ', 0, "A.VDT", 4},
      {"Space: the next page", 4, ' ', 0, "B.VDT", 5},
      {"Backspace: the previous page", 6, key::Backspace, 0, "B.VDT", 5},
      {"Space on the last page: nothing", 6, ' ', 27, "", 6},
      {"Backspace on the first page: no directory", 4, key::Backspace, 27, "", 4},
  };
  for (const Case& c : cases) {
    const Outcome o = choose(c.start, KeyScript{}.keys({c.key}));
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(o.nom, *c.nom != '\0' ? std::string("D:\\DATA\\VDT\\") + c.nom : "") << c.what;
    EXPECT_EQ(o.highlight, c.highlight) << c.what;
  }
}

// The host's files, with a count of the folder searches and hooks on
// opening: the pages named in `gone` are removed from the folder when
// `trigger` is opened for the first time, and `refused` opens only
// `refused_opens` times.
class WatchedRuntime : public platform::HostRuntime {
 public:
  WatchedRuntime(platform::Keyboard& kb, std::string dir)
      : HostRuntime(kb, platform::HostOptions{.working_dir = "/", .console_utf8 = true}),
        dir_(std::move(dir)) {}

  int findfirst(const std::string& pattern, platform::ffblk* blk, int attrib) override {
    ++searches;
    return HostRuntime::findfirst(pattern, blk, attrib);
  }
  std::unique_ptr<platform::Stream> fopen(const std::string& name, const char* mode) override {
    if (!removed_ && ends_with(name, "/" + trigger)) {
      removed_ = true;
      for (const std::string& g : gone) std::filesystem::remove(dir_ + g);
    }
    if (!refused.empty() && ends_with(name, "/" + refused) && refused_opens-- <= 0) {
      return nullptr;
    }
    return HostRuntime::fopen(name, mode);
  }

  int searches = 0;
  std::string trigger;
  std::vector<std::string> gone;
  std::string refused;
  int refused_opens = 0;

 private:
  static bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  }
  std::string dir_;
  bool removed_ = false;
};

// Walking a folder with Space and Backspace, each key after the page before
// it has played: the chooser's list is made once and walked, and made
// again only when a page of it no longer opens (the walk then goes on from
// that page's name) or when the chooser comes back otherwise.
TEST(ChooserBrowse, TheWalkKeepsTheListAndListsAgainOnlyWhenAPageHasGone) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // 0 for End
    std::string trigger;    // the page whose play removes `gone`
    std::vector<std::string> gone;
    std::string refused;
    int refused_opens;
    const char* nom;  // the page played last
    int row;          // its row, highlighted
    int searches;     // two a listing: the files, the folders
  };
  const int kSpace = ' ', kBack = key::Backspace, kEnter = key::Enter;
  const Case cases[] = {
      {"Space three times: one listing", {kSpace, kSpace, kSpace}, "", {}, "", 0, "c.vdt", 4, 2},
      {"Backspace from the end: one listing", {0, kBack, kBack}, "", {}, "", 0, "b.vdt", 3, 2},
      {"a page gone since: listed again, the next one plays", {kSpace, kSpace}, "a.vdt",
       {"b.vdt"}, "", 0, "c.vdt", 3, 4},
      {"a page gone since, backwards: the one before it plays", {0, kBack, kBack}, "c.vdt",
       {"b.vdt"}, "", 0, "a.vdt", 2, 4},
      {"every page after it gone: nothing more plays", {kSpace, kSpace}, "a.vdt",
       {"b.vdt", "c.vdt", "d.vdt"}, "", 0, "a.vdt", 2, 4},
      {"a page listed that never opens is passed over", {kSpace, kSpace, kSpace}, "", {}, "b.vdt",
       0, "d.vdt", 5, 4},
      {"a page gone between the look and the play: the list is made again",
       {kSpace, kSpace, kSpace}, "", {}, "b.vdt", 1, "c.vdt", 4, 4},
      {"Enter comes back to a list made again", {kSpace, kEnter, kSpace}, "", {}, "", 0, "b.vdt",
       3, 4},
  };
  for (const Case& c : cases) {
    TempFolder t;
    for (const char* name : {"a.vdt", "b.vdt", "c.vdt", "d.vdt"}) t.file(name);
    KeyScript script;
    for (const int k : c.keys) {
      if (k == 0) {
        script.extended(key::End);
      } else {
        script.keys({k}).pause();
      }
    }
    script.keys({key::Escape});
    platform::Keyboard kb(std::move(script));
    WatchedRuntime rt(kb, t.dir());
    rt.trigger = c.trigger;
    rt.gone = c.gone;
    rt.refused = c.refused;
    rt.refused_opens = c.refused_opens;
    System sys(rt);
    std::ostringstream out, err;
    ASSERT_EQ(quarmel_main(sys, {t.dir() + "*.vdt"}, out, err), 0) << c.what;
    EXPECT_EQ(sys.shell.nom, "C:" + t.dir() + c.nom) << c.what;
    EXPECT_EQ(long{sys.shell.oudeb} + sys.shell.oucur, c.row) << c.what;
    EXPECT_TRUE(row_shows(sys.graphics, c.row, c.nom, 11)) << c.what;
    EXPECT_EQ(rt.searches, c.searches) << c.what;
  }
}

TEST(ChooserBrowse, TheWindowFollowsThePagePlayedAndTheHighlightIsDrawnFirst) {
  DosViewer v(KeyScript{}.keys({' '}));
  for (int i = 0; i < 40; ++i) {
    v.rt.add_file("A:\\F" + std::to_string(10 + i) + ".VDT", "\x0c");
  }
  v.screen();
  auto& st = v.sys->shell;
  st.repnomext = "A:\\*.*";
  st.oucur = 24;  // F34, on the last row
  EXPECT_EQ(choixfichier(*v.sys), 0);
  EXPECT_EQ(st.nom, "A:\\F35.VDT");
  EXPECT_EQ(st.oudeb, 1);
  EXPECT_EQ(st.oucur, 24);
  EXPECT_TRUE(row_shows(v.sys->graphics, 24, "F35.VDT", 11));
  EXPECT_TRUE(row_shows(v.sys->graphics, 23, "F34.VDT", 9));
}

TEST(ChooserBrowse, ClickHighlightsDoubleClickOpensWheelMoves) {
  constexpr int kX = 60;
  auto row_y = [](int row) { return 116 + 10 * row + 4; };
  struct Case {
    const char* what;
    KeyScript script;
    int result;
    const char* nom;
    long highlight;
  };
  const Case cases[] = {
      {"a click highlights its row", KeyScript{}.pause().click(kX, row_y(5)), 27, "", 5},
      {"a click beside a short name", KeyScript{}.pause().click(134, row_y(6)), 27, "", 6},
      {"a double click plays a page", KeyScript{}.pause().click(kX, row_y(6)).click(kX, row_y(6), 2), 0,
       "C.VDT", 6},
      {"a click past the end of the list", KeyScript{}.pause().click(kX, row_y(12)), 27, "", 1},
      {"a click outside the box", KeyScript{}.pause().click(300, row_y(5)), 27, "", 1},
      {"the wheel down twice", KeyScript{}.pause().wheel(-2), 27, "", 3},
      {"the wheel up stops at the top", KeyScript{}.pause().wheel(3), 27, "", 0},
      {"the wheel down past the end", KeyScript{}.pause().wheel(-20), 27, "", 6},
  };
  for (const Case& c : cases) {
    const Outcome o = choose(1, c.script);
    EXPECT_EQ(o.result, c.result) << c.what;
    EXPECT_EQ(o.nom, *c.nom != '\0' ? std::string("D:\\DATA\\VDT\\") + c.nom : "") << c.what;
    EXPECT_EQ(o.highlight, c.highlight) << c.what;
  }
}

TEST(ChooserBrowse, DoubleClickOnADirectoryOpensIt) {
  DosViewer v(KeyScript{}.pause().click(60, 116 + 20 + 4, 2));
  fill(v.rt);
  v.screen();
  v.sys->shell.repnomext = "D:\\DATA\\VDT\\*.VDT";
  EXPECT_EQ(choixfichier(*v.sys), -1);
  EXPECT_EQ(v.sys->shell.repnomext, "D:\\DATA\\VDT\\PAGES\\*.VDT");
}

TEST(ChooserBrowse, ClicksMadeBeforeTheChooserRunsAreForgottenDropsAreKept) {
  platform::Keyboard kb(KeyScript{}.click(60, 116 + 54, 2).drop("D:\\DATA\\VDT\\C.VDT"));
  DosRuntime rt(kb, data_tree());
  fill(rt);
  System sys(rt);
  traceecran(sys);
  sys.shell.repnomext = "D:\\DATA\\VDT\\*.VDT";
  EXPECT_EQ(choixfichier(sys), 0);
  EXPECT_EQ(sys.shell.nom, "D:\\DATA\\VDT\\C.VDT");
  EXPECT_EQ(sys.shell.oucur, 0);  // the double click on B.VDT did nothing
}

// A dropped path is the desktop's: it plays or is listed as a path of the
// program, with the drive and the separators of the current mask, as the
// path box and the mask box show the pages the chooser lists.
TEST(ChooserBrowse, ADroppedFilePlaysADroppedFolderIsListedAnythingElseIsIgnored) {
  TempFolder t;
  t.file("page.vdt");
  t.file("other/inner.vdt");
  t.file("other/note.txt");
  const std::string dos = platform::testing::dos_form(t.dir());
  const std::string slashed = "C:" + t.dir();
  struct Case {
    const char* what;
    std::string mask_before, path;
    int result;
    std::string nom, mask;
  };
  const Case cases[] = {
      {"a page", "C:\\*.vdt", t.dir() + "page.vdt", 0, dos + "page.vdt", "C:\\*.vdt"},
      {"a page, the mask written with /", "C:/*.vdt", t.dir() + "page.vdt", 0,
       slashed + "page.vdt", "C:/*.vdt"},
      {"a folder, the name pattern kept", "C:\\*.vdt", t.dir() + "other", -1, "",
       dos + "other\\*.vdt"},
      {"a folder with its separator", "C:\\*.vdt", t.dir() + "other/", -1, "",
       dos + "other\\*.vdt"},
      {"a folder, the mask written with /", "C:/*.vdt", t.dir() + "other/", -1, "",
       slashed + "other/*.vdt"},
      {"nothing there", "C:\\*.vdt", t.dir() + "gone.vdt", 27, "", "C:\\*.vdt"},
  };
  for (const Case& c : cases) {
    HostViewer v(KeyScript{}.drop(c.path));
    v.screen();
    v.sys->shell.repnomext = c.mask_before;
    EXPECT_EQ(choixfichier(*v.sys), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(v.sys->shell.nom, c.nom) << c.what;
    }
    EXPECT_EQ(v.sys->shell.repnomext, c.mask) << c.what;
  }
}

// A display that keeps the titles it was given.
class TitleDisplay : public FrameDisplay {
 public:
  void set_title(const std::string& title) override { titles.push_back(title); }
  std::vector<std::string> titles;
};

TEST(ChooserBrowse, TheTitleNamesThePageShownUntilTheScreenIsCleared) {
  TitleDisplay display;
  platform::Host host(display);
  platform::Keyboard kb(host);
  DosRuntime rt(kb, data_tree());
  fill(rt);
  System sys(rt, &host);
  display.screen = &sys.graphics;
  display.keys_at[3] = {' '};
  display.keys_at[6] = {0, key::F3};
  display.keys_at[9] = {key::Escape};
  display.last_frame = 30;
  std::ostringstream out, err;
  EXPECT_EQ(quarmel_main(sys, {}, out, err), 0) << err.str();
  // The page Space played, then F3 cleared it.
  EXPECT_EQ(display.titles, (std::vector<std::string>{"Quarmel \u2014 A.VDT", "Quarmel"}));
}

}  // namespace
}  // namespace quarmel::shell
