// The file mask built from a path, a name or a pattern on a DOS drive set:
// D: current, its current directory \DATA\VDT, drive A: at its root.

#include <gtest/gtest.h>

#include "platform/dos_runtime.h"
#include "shell/shell.h"

namespace quarmel::shell {
namespace {

using platform::DosRuntime;
using platform::DosTree;

struct MaskCase {
  const char* given;
  const char* want;
  const char* curdir_of_d = "\\DATA\\VDT";
};

class Cremask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(Cremask, BuildsTheCompleteMask) {
  const MaskCase& c = GetParam();
  platform::Keyboard kb;
  DosRuntime rt(kb, DosTree{.current_drive = 'D', .drives = {{'D', c.curdir_of_d}, {'A', ""}}});
  System sys(rt);
  sys.shell.repnomext = "left over";
  cremask(sys, c.given);
  EXPECT_EQ(sys.shell.repnomext, c.want) << "given \"" << c.given << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Cremask,
    ::testing::Values(
        MaskCase{"", "D:\\DATA\\VDT\\*.*"},
        MaskCase{"*.vdt", "D:\\DATA\\VDT\\*.vdt"},
        MaskCase{"a:\\pages\\*.vdt", "a:\\pages\\*.vdt"},
        MaskCase{"PAGE", "D:\\DATA\\VDT\\PAGE.*"},
        MaskCase{"PAGE.VDT", "D:\\DATA\\VDT\\PAGE.VDT"},
        MaskCase{"D:", "D:\\DATA\\VDT\\*.*"},
        MaskCase{"A:", "A:\\*.*"},
        // A lower-case letter gives drive number 36, which names no drive.
        MaskCase{"d:", "d:\\*.*"},
        MaskCase{"\\", "D:\\*.*"},
        MaskCase{"D:\\DATA\\", "D:\\DATA\\*.*"},
        // The last component without a closing backslash is a name.
        MaskCase{"D:\\DATA", "D:\\DATA.*"},
        MaskCase{"pages\\", "D:pages\\*.*"},
        MaskCase{"", "D:\\X\\*.*", "\\X"},
        MaskCase{"", "D:\\*.*", ""},
        MaskCase{"*.vdt", "D:\\*.vdt", "\\"},
        // Edge cases of the split.
        MaskCase{"  PAGE.VDT", "D:\\DATA\\VDT\\PAGE.VDT"},  // leading blanks skipped
        MaskCase{"..", "D:..*.*"},
        MaskCase{"LONGERNAME.VDTX", "D:\\DATA\\VDT\\LONGERNA.VDT"},  // cut to 8.3
        MaskCase{".vdt", "D:\\DATA\\VDT\\*.vdt"},
        MaskCase{"page.", "D:\\DATA\\VDT\\page."}));

}  // namespace
}  // namespace quarmel::shell
