// Building the file mask: whatever part of drive, directory, name and
// extension the text leaves out is filled in, the current drive and its
// current directory for the first two, "*" and ".*" for the others; and the
// mask shown in its box.

#include "shell/layout.h"
#include "shell/shell.h"

namespace quarmel::shell {

namespace {

// "X:" for the current drive; the drive number 0 is A.
std::string current_drive(platform::Runtime& rt) {
  return std::string(1, static_cast<char>('A' + rt.getdisk())) + ":";
}

// The current directory of the drive that `mask` begins with, after a
// backslash, and a closing backslash when there is a directory name. The
// drive number is the letter's code minus 64, its case not folded: a
// lower-case letter names no drive, the query fails and the mask points at
// the root.
void append_current_dir(platform::Runtime& rt, std::string& mask) {
  mask += '\\';
  const int drive = mask.size() > 1 ? static_cast<unsigned char>(mask[0]) - 64 : 0;
  std::string dir;
  if (rt.getcurdir(drive, dir) == 0) mask += dir;
  if (mask.size() > 3) mask += '\\';
}

}  // namespace

void cremask(System& sys, const std::string& masq) {
  platform::Runtime& rt = sys.runtime;
  std::string drive, dir, file, ext;
  const int a = rt.fnsplit(masq, &drive, &dir, &file, &ext);
  std::string mask = (a & platform::DRIVE) ? drive : current_drive(rt);
  if (a & platform::DIRECTORY) {
    mask += dir;
  } else {
    append_current_dir(rt, mask);
  }
  mask += (a & platform::FILENAME) ? file : "*";
  mask += (a & platform::EXTENSION) ? ext : ".*";
  sys.shell.repnomext = mask;
}

void show_mask(System& sys) {
  platform::Graphics& gfx = sys.graphics;
  gfx.setfillstyle(platform::SOLID_FILL, 0);
  gfx.floodfill(layout::kMaskBox.seed_x, layout::kMaskBox.seed_y, 7);
  gfx.setcolor(layout::kTextColour);
  gfx.outtextxy(layout::kTextLeft, layout::kMaskTextTop,
                fit_end(sys.runtime.screen_text(sys.shell.repnomext), kMaskColumns));
}

}  // namespace quarmel::shell
