// fnsplit and fnmerge: the parts, the flags, the separators, the dot-only
// endings and the truncations to DOS's lengths (none on the host).

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime.h"

namespace quarmel::platform {
namespace {

// One path and the exact answer fnsplit must give for it. The limits belong to the row because the
// same path can split differently: ".profile" has the extension ".pro" under kDosLimits and
// ".profile" under kHostLimits.
struct SplitCase {
  const char* path;
  PathLimits limits;
  int flags;
  std::string drive, dir, name, ext;
};

// The flags are compared for equality, so a flag missing from a row is also checked to be clear.
constexpr int W = WILDCARDS, E = EXTENSION, F = FILENAME, D = DIRECTORY, V = DRIVE;

// With ".VDT" added these 76 letters make 80 characters, one more than DOS looks at.
const std::string k76A(76, 'A');
// Longer on its own than the 65 characters DOS keeps of a directory.
const std::string k70D(70, 'D');

// The parts keep their punctuation: the colon stays with the drive, the closing separator with the
// directory and the dot with the extension. So "PAGE." has the extension "." and its flag, while
// "PAGE" has neither. A last part without a separator is a name, as DATA in "D:\DATA", unless it
// is "." or "..".
const SplitCase kSplits[] = {
    {"", kDosLimits, 0, "", "", "", ""},
    {"*.vdt", kDosLimits, W | E | F, "", "", "*", ".vdt"},
    {"a:\\pages\\*.vdt", kDosLimits, V | D | F | E | W, "a:", "\\pages\\", "*", ".vdt"},
    {"PAGE", kDosLimits, F, "", "", "PAGE", ""},
    {"PAGE.VDT", kDosLimits, F | E, "", "", "PAGE", ".VDT"},
    {"PAGE.", kDosLimits, F | E, "", "", "PAGE", "."},
    {"D:", kDosLimits, V, "D:", "", "", ""},
    {"d:", kDosLimits, V, "d:", "", "", ""},
    {"\\", kDosLimits, D, "", "\\", "", ""},
    {"D:\\DATA\\", kDosLimits, V | D, "D:", "\\DATA\\", "", ""},
    {"D:\\DATA", kDosLimits, V | D | F, "D:", "\\", "DATA", ""},
    {"pages\\", kDosLimits, D, "", "pages\\", "", ""},
    {"   PAGE.VDT", kDosLimits, F | E, "", "", "PAGE", ".VDT"},
    {"a/b\\c.vdt", kDosLimits, D | F | E, "", "a/b\\", "c", ".vdt"},
    {"C:/home/me/x", kHostLimits, V | D | F, "C:", "/home/me/", "x", ""},
    // A path ending in "." or ".." is a directory with no closing separator.
    {".", kDosLimits, D, "", ".", "", ""},
    {"..", kDosLimits, D, "", "..", "", ""},
    {"D:..", kDosLimits, V | D, "D:", "..", "", ""},
    {"D:\\DATA\\..", kDosLimits, V | D, "D:", "\\DATA\\..", "", ""},
    {"x\\.", kDosLimits, D, "", "x\\.", "", ""},
    // Only the name and the extension count for the wildcard flag.
    {"P?GE", kDosLimits, W | F, "", "", "P?GE", ""},
    {"\\DI*\\X.VDT", kDosLimits, D | F | E, "", "\\DI*\\", "X", ".VDT"},
    {".profile", kDosLimits, E, "", "", "", ".pro"},
    {".profile", kHostLimits, E, "", "", "", ".profile"},
    // Names longer than 8.3 are cut by DOS and kept whole on the host.
    {"ADRESSEUTILE1.vtx", kDosLimits, F | E, "", "", "ADRESSEU", ".vtx"},
    {"ADRESSEUTILE1.vtx", kHostLimits, F | E, "", "", "ADRESSEUTILE1", ".vtx"},
    {"E.ADRESSEUTILE1.vtx", kDosLimits, F | E, "", "", "E.ADRESS", ".vtx"},
    {"E.ADRESSEUTILE1.vtx", kHostLimits, F | E, "", "", "E.ADRESSEUTILE1", ".vtx"},
    {"PAGE.VDTX", kDosLimits, F | E, "", "", "PAGE", ".VDT"},
    {"Accueil_Pinky.vdt", kHostLimits, F | E, "", "", "Accueil_Pinky", ".vdt"},
};

TEST(Fnsplit, SplitsIntoPartsAndFlags) {
  for (const SplitCase& c : kSplits) {
    // The limits carry no label, so the trace tells the two sets apart by the name length, which
    // is 8 for DOS.
    SCOPED_TRACE(std::string(c.path) + (c.limits.name == 8 ? " (dos)" : " (host)"));
    // No row expects a part that is just "?", so a part that fnsplit fails to write is caught even
    // where the expected text is empty.
    std::string drive = "?", dir = "?", name = "?", ext = "?";
    EXPECT_EQ(fnsplit(c.limits, c.path, &drive, &dir, &name, &ext), c.flags);
    EXPECT_EQ(drive, c.drive);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(ext, c.ext);
  }
}

TEST(Fnsplit, DosLooksAtNoMoreThan79Characters) {
  std::string drive, dir, name, ext;
  // 80 characters: the last one is not seen, so the extension loses a letter.
  std::string path = k76A + ".VDT";
  // 76 letters and ".VDT" lose the final T at character 79. The name is then cut on its own to 8
  // letters.
  EXPECT_EQ(fnsplit(kDosLimits, path, &drive, &dir, &name, &ext), F | E);
  EXPECT_EQ(name, "AAAAAAAA");
  EXPECT_EQ(ext, ".VD");
  // Leading blanks are skipped before the count starts.
  fnsplit(kDosLimits, "  " + k76A.substr(0, 75) + ".VDT", &drive, &dir, &name, &ext);
  // Two blanks, 75 letters and ".VDT" are 81 characters, but only 79 count once the blanks are
  // gone, so the extension stays whole.
  EXPECT_EQ(ext, ".VDT");
  // The host sees the whole path.
  fnsplit(kHostLimits, path, &drive, &dir, &name, &ext);
  EXPECT_EQ(name, k76A);
  EXPECT_EQ(ext, ".VDT");
}

TEST(Fnsplit, DirectoryCutTo65OnDosOnly) {
  std::string drive, dir, name, ext;
  std::string path = "\\" + k70D + "\\P.VDT";
  // The path has 77 characters, within the 79 that DOS reads, so only the limit on the directory
  // is at work here.
  EXPECT_EQ(fnsplit(kDosLimits, path, &drive, &dir, &name, &ext), D | F | E);
  // The uncut directory is 72 characters long. Its first 65 are the opening separator and 64
  // letters, so the closing separator is lost.
  EXPECT_EQ(dir, ("\\" + k70D).substr(0, 65));
  // The cut shortens the directory part alone; the name after it is still found.
  EXPECT_EQ(name, "P");
  fnsplit(kHostLimits, path, &drive, &dir, &name, &ext);
  EXPECT_EQ(dir, "\\" + k70D + "\\");
}

TEST(Fnsplit, PartsMayBeLeftOut) {
  std::string name;
  // A null pointer drops that part's text and nothing else: the flags still report all four parts.
  EXPECT_EQ(fnsplit(kDosLimits, "D:\\X\\P1.VDT", nullptr, nullptr, &name, nullptr),
            V | D | F | E);
  EXPECT_EQ(name, "P1");
}

// Four parts as a caller may give them, with or without their punctuation, and the path they must
// join into.
struct MergeCase {
  const char *drive, *dir, *name, *ext, *path;
};

// Missing punctuation is added and present punctuation is not doubled: "d" gains a colon, "\DATA"
// a backslash and "VDT" a dot, while "a/" already counts as closed. An empty part adds nothing, so
// "D:" with no directory gives "D:*.*" and not a path from the root.
const MergeCase kMerges[] = {
    {"D:", "\\DATA\\VDT\\", "*", ".VDT", "D:\\DATA\\VDT\\*.VDT"},
    {"D:", "\\DATA\\VDT\\PAGES", "*", ".VDT", "D:\\DATA\\VDT\\PAGES\\*.VDT"},
    {"D:", "\\DATA", "P1", "VDT", "D:\\DATA\\P1.VDT"},
    {"d", "a/", "x", ".y", "d:a/x.y"},
    {"D:", "", "*", ".*", "D:*.*"},
    {"", "", "P1", "", "P1"},
    {"", "..", "*", ".*", "..\\*.*"},
};

TEST(Fnmerge, JoinsParts) {
  for (const MergeCase& c : kMerges) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(fnmerge(c.drive, c.dir, c.name, c.ext), c.path);
  }
}

// Holds because fnsplit leaves the punctuation in the parts, so fnmerge has none to add. The host
// limits matter: under DOS's the extension of "E.PLAGE" would be cut to ".PLA" and the path could
// not come back.
TEST(Fnmerge, UndoesFnsplit) {
  for (const char* path : {"D:\\DATA\\VDT\\*.VDT", "a:\\pages\\*.vdt", "C:\\home\\me\\E.PLAGE"}) {
    std::string drive, dir, name, ext;
    fnsplit(kHostLimits, path, &drive, &dir, &name, &ext);
    EXPECT_EQ(fnmerge(drive, dir, name, ext), path);
  }
}

}  // namespace
}  // namespace quarmel::platform
