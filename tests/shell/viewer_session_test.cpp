// The whole viewer run in-process, as a user drives it: the chooser loop of
// the program, playing pages, keys that stop a playback, the palette, the
// mask, clearing the page, on an in-memory DOS and on host folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "viewer_fixture.h"

namespace quarmel::shell {
namespace {

using namespace testing;

// The files opened in a DOS session, the failed open of the mask included.
std::vector<std::string> opened(const DosRuntime& rt) {
  std::vector<std::string> names;
  for (const auto& call : rt.open_calls()) {
    if (call.opened) names.push_back(call.name);
  }
  return names;
}

class DosSession : public ::testing::Test {
 protected:
  // Runs the program on D:\DATA\VDT\*.VDT, whose list is ".", "..",
  // PAGES, P1.VDT and P2.VDT; each page writes one letter on row 1.
  int run(KeyScript script) {
    v = std::make_unique<DosViewer>(std::move(script));
    v->rt.add_file("D:\\DATA\\VDT\\P1.VDT", "\x0c\x1f\x41\x41" "A");
    v->rt.add_file("D:\\DATA\\VDT\\P2.VDT", "\x0c\x1f\x41\x41" "B");
    v->rt.add_dir("D:\\DATA\\VDT\\PAGES");
    std::ostringstream out, err;
    const int status = quarmel_main(*v->sys, {"D:\\DATA\\VDT\\*.VDT"}, out, err);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    return status;
  }
  int cell(int column, int row) const { return v->sys->page.ecran.get(column, row); }
  std::unique_ptr<DosViewer> v;
};

const std::string kP1 = "D:\\DATA\\VDT\\P1.VDT", kP2 = "D:\\DATA\\VDT\\P2.VDT";

TEST_F(DosSession, PlayedFileKeepsItsHighlightAndEnterPlaysItAgain) {
  KeyScript s;
  s.extended(key::Down).extended(key::Down).extended(key::Down).keys({key::Enter});
  s.pause().keys({key::Enter}).pause();
  EXPECT_EQ(run(std::move(s)), 0);
  EXPECT_EQ(opened(v->rt), (std::vector<std::string>{kP1, kP1}));
  EXPECT_EQ(v->sys->shell.oucur, 3);
  EXPECT_EQ(cell(1, 1), 'A');
  EXPECT_TRUE(row_shows(v->sys->graphics, 3, "P1.VDT", 11));
  EXPECT_FALSE(v->sys->graphics.in_graphics_mode());
}

TEST_F(DosSession, KeyThatStopsAPlaybackIsHandledByTheChooser) {
  // Down arrives while P1 starts: P1 stops before its first byte, the
  // chooser moves to P2, and Enter plays P2 to its end.
  KeyScript s;
  s.extended(key::Down).extended(key::Down).extended(key::Down).keys({key::Enter});
  s.extended(key::Down).pause().keys({key::Enter}).pause();
  EXPECT_EQ(run(std::move(s)), 0);
  EXPECT_EQ(opened(v->rt), (std::vector<std::string>{kP1, kP2}));
  EXPECT_EQ(v->sys->shell.oucur, 4);
  EXPECT_EQ(cell(1, 1), 'B');
}

TEST_F(DosSession, EscapeThatStopsAPlaybackEndsTheProgram) {
  KeyScript s;
  s.extended(key::Down).extended(key::Down).extended(key::Down).keys({key::Enter, key::Escape});
  s.pause().keys({key::Enter});  // never read
  EXPECT_EQ(run(std::move(s)), 0);
  EXPECT_EQ(opened(v->rt), (std::vector<std::string>{kP1}));
  EXPECT_EQ(cell(1, 1), 0);  // stopped before its first byte
  EXPECT_FALSE(v->sys->graphics.in_graphics_mode());
}

TEST_F(DosSession, DirectoriesOpenInTheLoopAndFilesPlayFromThere) {
  // Into PAGES (empty of pages), back with "..", then P2.
  KeyScript s;
  s.extended(key::Down).extended(key::Down).keys({key::Enter});
  s.extended(key::Down).keys({key::Enter});
  s.extended(key::End).keys({key::Enter}).pause();
  EXPECT_EQ(run(std::move(s)), 0);
  EXPECT_EQ(v->sys->shell.repnomext, "D:\\DATA\\VDT\\*.VDT");
  EXPECT_EQ(opened(v->rt), (std::vector<std::string>{kP2}));
  EXPECT_EQ(v->sys->shell.nom, kP2);
}

TEST_F(DosSession, GreyAndBackThenClearThePage) {
  KeyScript s;
  s.extended(key::Down).extended(key::Down).extended(key::Down).keys({key::Enter}).pause();
  s.extended(key::F1).extended(key::F1).extended(key::F3).pause();
  EXPECT_EQ(run(std::move(s)), 0);
  EXPECT_EQ(v->sys->shell.noirblanc, 0);
  DosViewer fresh(KeyScript{});
  fresh.screen();
  EXPECT_EQ(v->sys->graphics.palette_state().registers,
            fresh.sys->graphics.palette_state().registers);
  EXPECT_EQ(cell(1, 1), 0);  // the page model was cleared after P1 drew its A
  EXPECT_EQ(opened(v->rt), (std::vector<std::string>{kP1}));
}

// The viewer on a host folder, started in it with no argument, as a user
// starts it from a shell.
class HostSession : public ::testing::Test {
 protected:
  HostSession() {
    tmp.file("E.ADRESSEUTILE1.vtx", "\x0c\x1f\x41\x41" "E");
    tmp.file("notes.txt", "");
    tmp.file("pages/P.vtx", "\x0c\x1f\x41\x41" "P");
  }
  int run(KeyScript script) {
    kb = std::make_unique<platform::Keyboard>(std::move(script));
    rt = std::make_unique<platform::HostRuntime>(
        *kb, platform::HostOptions{.working_dir = tmp.path().string(), .console_utf8 = true});
    sys = std::make_unique<System>(*rt);
    std::ostringstream out, err;
    return quarmel_main(*sys, {}, out, err);
  }
  TempFolder tmp;
  std::unique_ptr<platform::Keyboard> kb;
  std::unique_ptr<platform::HostRuntime> rt;
  std::unique_ptr<System> sys;
};

TEST_F(HostSession, WalkIntoASubfolderPlayAPageAndLeave) {
  // ".", "..", "pages", "E.ADRESSEUTILE1.vtx", "notes.txt".
  KeyScript s;
  s.extended(key::Down).extended(key::Down).keys({key::Enter});  // into pages
  s.extended(key::Down).extended(key::Down).keys({key::Enter}).pause();  // P.vtx
  EXPECT_EQ(run(std::move(s)), 0);
  EXPECT_EQ(sys->page.ecran.get(1, 1), 'P');
  EXPECT_EQ(rt->host_path(sys->shell.nom), tmp.path().string() + "/pages/P.vtx");
}

TEST_F(HostSession, ChangeTheMaskToVtxAndBack) {
  // F2, Backspace over "*", type "vtx", Enter: only the pages are listed,
  // the last entry is the page, Enter plays it.
  KeyScript s;
  s.extended(key::F2).keys({key::Backspace}).text("vtx").keys({key::Enter});
  s.extended(key::End).keys({key::Enter}).pause();
  // Back to every file: the last entry is now notes.txt.
  s.extended(key::F2).keys({key::Backspace, key::Backspace, key::Backspace}).text("*");
  s.keys({key::Enter}).extended(key::End);
  EXPECT_EQ(run(std::move(s)), 0);
  EXPECT_EQ(sys->page.ecran.get(1, 1), 'E');
  EXPECT_EQ(rt->host_path(sys->shell.nom), tmp.path().string() + "/E.ADRESSEUTILE1.vtx");
  const std::string& mask = sys->shell.repnomext;
  EXPECT_EQ(mask.substr(mask.size() - 4), "\\*.*");
  EXPECT_TRUE(row_shows(sys->graphics, 4, "notes.txt", 11));
}

// The pages of the corpus, when it is there: walk into a folder of the
// archive and play its last page.
TEST(CorpusSession, WalkIntoAnArchiveFolderAndPlayAPage) {
  const std::filesystem::path corpus =
      std::filesystem::path(QUARMEL_SOURCE_DIR) / ".." / "shared" / "corpus" / "Micro-Serveurs";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  platform::Keyboard kb(KeyScript{}
                            .extended(key::Down)
                            .extended(key::Down)
                            .keys({key::Enter})
                            .extended(key::End)
                            .keys({key::Enter})
                            .pause());
  platform::HostRuntime rt(kb, platform::HostOptions{.working_dir = corpus.string(),
                                                     .console_utf8 = true});
  auto sys = std::make_unique<System>(rt);
  std::ostringstream out, err;
  EXPECT_EQ(quarmel_main(*sys, {}, out, err), 0);
  const auto played = rt.host_path(sys->shell.nom);
  ASSERT_TRUE(played.has_value());
  EXPECT_TRUE(std::filesystem::is_regular_file(*played)) << *played;
}

}  // namespace
}  // namespace quarmel::shell
