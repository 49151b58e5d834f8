// The in-memory DOS runtime: drives and current directories, DOS's
// attribute rules and name forms, opening and failing reads.

#include "platform/dos_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime_support.h"

namespace quarmel::platform {
namespace {

using testing::Entry;
using testing::read_all;

// A small tree that the tests share: D: is current in \DATA\VDT, and A: stands at its root. The
// searches compare whole lists and counts, so an entry added here changes what they must expect.
class DosRuntimeTest : public ::testing::Test {
 protected:
  DosRuntimeTest() : rt(keyboard, DosTree{.current_drive = 'D',
                                          .drives = {{'D', "\\DATA\\VDT"}, {'A', ""}}}) {
    // The literal is split because A and B would otherwise be read as more hex digits. The file
    // has three bytes, the size the search test expects.
    rt.add_file("D:\\DATA\\VDT\\P1.VDT", "\x0c" "AB");
    rt.add_file("d:\\data\\vdt\\p2.vdt", "xyz");  // stored as DOS stores it: P2.VDT
    rt.add_file("D:\\DATA\\VDT\\NOTE.TXT", "");
    rt.add_file("D:\\DATA\\VDT\\README", "");
    rt.add_file("D:\\DATA\\VDT\\HIDDEN.VDT", "", FA_HIDDEN);
    rt.add_file("D:\\DATA\\VDT\\SYS.VDT", "", FA_SYSTEM);
    rt.add_file("D:\\DATA\\VDT\\RO.VDT", "", FA_RDONLY | FA_ARCH);
    rt.add_dir("D:\\DATA\\VDT\\PAGES");
    rt.add_dir("D:\\DATA\\VDT\\ARCHIVE", FA_DIREC | FA_ARCH);
    rt.add_dir("D:\\DATA\\VDT\\DIR.EXT");
    rt.add_file("A:\\PAGES\\A1.VDT", "a");
  }

  std::vector<Entry> search(const std::string& pattern, int attrib) {
    return testing::search(rt, pattern, attrib);
  }

  // The keyboard is declared before rt because members are built in that order and rt is
  // constructed with it.
  Keyboard keyboard;
  DosRuntime rt;
};

TEST_F(DosRuntimeTest, CurrentDriveAndDirectories) {
  // getdisk counts drives from 0, so D is 3, while getcurdir counts from 1, so D is 4 and 0 means
  // the current drive.
  EXPECT_EQ(rt.getdisk(), 3);
  std::string dir = "untouched";
  EXPECT_EQ(rt.getcurdir(0, dir), 0);
  EXPECT_EQ(dir, "DATA\\VDT");
  EXPECT_EQ(rt.getcurdir('D' - 64, dir), 0);
  EXPECT_EQ(dir, "DATA\\VDT");
  EXPECT_EQ(rt.getcurdir('A' - 64, dir), 0);
  EXPECT_EQ(dir, "");
  dir = "untouched";
  // Neither a missing drive nor a number outside the letters is accepted: 'd' - 64 is 36, not 4. A
  // failed call leaves the string as it was.
  for (int drive : {'B' - 64, 'd' - 64, 27, -1}) {
    EXPECT_EQ(rt.getcurdir(drive, dir), -1) << drive;
    EXPECT_EQ(dir, "untouched");
  }
}

TEST_F(DosRuntimeTest, FilesSearchSkipsHiddenSystemAndDirectories) {
  EXPECT_EQ(search("D:\\DATA\\VDT\\*.VDT", 0),
            (std::vector<Entry>{{"P1.VDT", 0}, {"P2.VDT", 0}, {"RO.VDT", FA_RDONLY | FA_ARCH}}));
  EXPECT_EQ(search("*.vdt", 0).size(), 3u);  // relative to the current directory
  // The five are P1, P2, NOTE, README and RO: read-only and archive files are found without asking
  // for them.
  EXPECT_EQ(search("d:\\data\\vdt\\*.*", 0).size(), 5u);
}

TEST_F(DosRuntimeTest, DirectorySearchFindsDotEntriesAndNamesWithoutExtension) {
  // The pattern *. takes names without an extension, which leaves out DIR.EXT. FA_DIREC adds
  // directories to the ordinary files instead of selecting them alone, so README is found too.
  EXPECT_EQ(search("D:\\DATA\\VDT\\*.", FA_DIREC),
            (std::vector<Entry>{{".", FA_DIREC},
                                {"..", FA_DIREC},
                                {"README", 0},
                                {"PAGES", FA_DIREC},
                                {"ARCHIVE", FA_DIREC | FA_ARCH}}));
}

TEST_F(DosRuntimeTest, RootHasNoDotEntries) {
  // PAGES was never added by itself; adding A1.VDT created it.
  EXPECT_EQ(search("A:\\*.*", FA_DIREC), (std::vector<Entry>{{"PAGES", FA_DIREC}}));
  EXPECT_EQ(search("A:\\PAGES\\*.*", FA_DIREC).size(), 3u);
}

TEST_F(DosRuntimeTest, SearchThatFindsNothing) {
  ffblk blk;
  for (const char* pattern : {"D:\\NOWHERE\\*.*", "B:\\*.*", "D:\\DATA\\VDT\\*.XYZ",
                              "D:\\DATA\\VDT\\", "D:\\DATA\\VDT\\P1.VDT\\*.*"})
    EXPECT_NE(rt.findfirst(pattern, &blk, FA_DIREC), 0) << pattern;
  ASSERT_EQ(rt.findfirst("D:\\DATA\\VDT\\P1.VDT", &blk, 0), 0);
  EXPECT_EQ(blk.ff_fsize, 3u);
  // The end of a search is lasting: asking again fails again.
  EXPECT_NE(rt.findnext(&blk), 0);
  EXPECT_NE(rt.findnext(&blk), 0);
}

TEST_F(DosRuntimeTest, OpensFilesByAnyFormOfTheirPath) {
  for (const char* path : {"D:\\DATA\\VDT\\P1.VDT", "d:/data/vdt/p1.vdt", "P1.VDT",
                           "D:P1.VDT", "\\DATA\\VDT\\P1.VDT", "..\\VDT\\.\\P1.VDT"}) {
    auto s = rt.fopen(path, "rb");
    ASSERT_TRUE(s) << path;
    EXPECT_EQ(read_all(*s), "\x0c" "AB");
    EXPECT_TRUE(s->eof());
  }
}

TEST_F(DosRuntimeTest, OpenFailsWithoutAFile) {
  // Folding the dots would lead back to P1.VDT, but the path has 99 characters and the limit is
  // 80.
  std::string long_path = "D:\\DATA\\VDT\\" + std::string(70, 'X') + "\\..\\..\\VDT\\P1.VDT";
  for (const char* path : {"D:\\DATA\\VDT\\PAGES", "D:\\DATA\\VDT\\NONE.VDT", "A:P1.VDT",
                           "E:\\P1.VDT", "D:\\DATA\\VDT\\P1.VDT\\X", long_path.c_str()})
    EXPECT_FALSE(rt.fopen(path, "rb")) << path;
  // Only reading is possible: writing and updating are refused even for a file that exists.
  EXPECT_FALSE(rt.fopen("D:\\DATA\\VDT\\P1.VDT", "wb"));
  EXPECT_FALSE(rt.fopen("D:\\DATA\\VDT\\P1.VDT", "r+b"));
}

// A failed open is recorded as well, so a test can see which names were tried.
TEST_F(DosRuntimeTest, RecordsEveryOpen) {
  rt.fopen("P1.VDT", "rb");
  rt.fopen("NONE.VDT", "rb");
  ASSERT_EQ(rt.open_calls().size(), 2u);
  EXPECT_EQ(rt.open_calls()[0].name, "P1.VDT");
  EXPECT_TRUE(rt.open_calls()[0].opened);
  EXPECT_FALSE(rt.open_calls()[1].opened);
}

TEST_F(DosRuntimeTest, LongNamesAreStoredCutTo83) {
  // The name keeps its first eight characters and the extension its first three, in capitals:
  // ADRESSEUTILE1.vtx becomes ADRESSEU.VTX.
  rt.add_file("D:\\DATA\\VDT\\ADRESSEUTILE1.vtx", "long");
  std::vector<Entry> found = search("*.VTX", 0);
  EXPECT_EQ(found, (std::vector<Entry>{{"ADRESSEU.VTX", 0}}));
  // A long name given to open is cut the same way, so it finds the file.
  for (const char* path : {"ADRESSEUTILE1.vtx", "adresseuXYZ.vtxq", "ADRESSEU.VTX"}) {
    auto s = rt.fopen(path, "rb");
    ASSERT_TRUE(s) << path;
    EXPECT_EQ(read_all(*s), "long");
  }
}

TEST_F(DosRuntimeTest, ReadErrorSetsTheErrorFlagNotTheEnd) {
  std::string bytes(40, 'x');
  rt.add_file("D:\\BAD.VDT", bytes);
  // The first 20 of the 40 bytes can be read and the next read fails, so the data stops with error
  // set and eof clear.
  ASSERT_TRUE(rt.set_read_error("D:\\BAD.VDT", 20));
  EXPECT_FALSE(rt.set_read_error("D:\\NONE.VDT"));
  auto s = rt.fopen("D:\\BAD.VDT", "rb");
  ASSERT_TRUE(s);
  EXPECT_EQ(read_all(*s), bytes.substr(0, 20));
  EXPECT_TRUE(s->error());
  EXPECT_FALSE(s->eof());
  EXPECT_EQ(s->fgetc(), -1);
}

TEST_F(DosRuntimeTest, FnsplitUsesDosLengths) {
  std::string name, ext;
  // The result names just the parts found, here without drive or directory. The name is cut to
  // eight characters but keeps its case.
  EXPECT_EQ(rt.fnsplit("Accueil_Pinky.vdt", nullptr, nullptr, &name, &ext), FILENAME | EXTENSION);
  EXPECT_EQ(name, "Accueil_");
  EXPECT_EQ(rt.limits().path, 80u);
}

TEST(DosRuntimeDefaults, CurrentDriveExistsAtItsRoot) {
  Keyboard keyboard;
  DosRuntime rt(keyboard);
  EXPECT_EQ(rt.getdisk(), 2);
  std::string dir = "x";
  EXPECT_EQ(rt.getcurdir(0, dir), 0);
  EXPECT_EQ(dir, "");
  EXPECT_EQ(rt.getcurdir(1, dir), -1);
  // Console text stays in its own bytes here and is not turned into UTF-8.
  EXPECT_EQ(rt.console_text("\xdf"), "\xdf");
}

}  // namespace
}  // namespace quarmel::platform
