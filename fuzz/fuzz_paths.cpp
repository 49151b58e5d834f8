// Splits, merges and completes arbitrary texts as paths, under DOS's limits
// and the host's. The first byte of the input picks the runtime (bit 0: the
// host); the rest is the text. These must hold for any text:
//   - fnsplit's parts are those of an unlimited split of the same text
//     (blanks skipped, cut to the path limit), each cut to its own limit;
//     unlimited, the four parts put together give that text back;
//   - the flags say which parts are there and whether name or extension
//     hold a wildcard; an extension starts with its dot;
//   - fnmerge of a split whose directory ends in a separator gives the text;
//   - a name without wildcards matches itself;
//   - cremask gives a drive, a colon and a mask within the path limit;
//   - listing that mask, opening each directory entry and naming each
//     file stay within the limits (only on the in-memory DOS, so nothing of
//     the host is read).

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "platform/dos_runtime.h"
#include "platform/host_runtime.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "shell/chooser_list.h"
#include "shell/shell.h"
#include "shell/system.h"

namespace {

using namespace quarmel;
using platform::PathLimits;

void check(bool ok) {
  if (!ok) std::abort();
}

constexpr std::size_t kBig = std::numeric_limits<std::size_t>::max() / 2;
constexpr PathLimits kUnlimited{kBig, kBig, kBig, kBig, kBig};

struct Parts {
  std::string drive, dir, name, ext;
  int flags = 0;
};

Parts split(const PathLimits& limits, const std::string& text) {
  Parts p;
  p.flags = platform::fnsplit(limits, text, &p.drive, &p.dir, &p.name, &p.ext);
  return p;
}

bool separator(char c) { return c == '/' || c == '\\'; }
bool wild(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }
bool prefix_of(const std::string& part, const std::string& whole, std::size_t limit) {
  return part == whole.substr(0, limit);
}

// What fnsplit looks at: the text without its leading blanks, cut to the
// path limit.
std::string looked_at(const PathLimits& limits, const std::string& text) {
  const std::size_t start = text.find_first_not_of(' ');
  std::string s = start == std::string::npos ? std::string() : text.substr(start);
  if (s.size() > limits.path - 1) s.resize(limits.path - 1);
  return s;
}

void check_split(const PathLimits& limits, const std::string& text) {
  const std::string s = looked_at(limits, text);
  const Parts whole = split(kUnlimited, s);
  check(whole.drive + whole.dir + whole.name + whole.ext == s);
  check(whole.ext.empty() || whole.ext[0] == '.');
  check(whole.name.find_first_of("\\/") == std::string::npos);
  check(whole.ext.find_first_of("\\/") == std::string::npos);

  const Parts p = split(limits, text);
  check(prefix_of(p.drive, whole.drive, limits.drive) && prefix_of(p.dir, whole.dir, limits.dir) &&
        prefix_of(p.name, whole.name, limits.name) && prefix_of(p.ext, whole.ext, limits.ext));
  check(((p.flags & platform::DRIVE) != 0) == !p.drive.empty());
  check(((p.flags & platform::DIRECTORY) != 0) == !p.dir.empty());
  check(((p.flags & platform::FILENAME) != 0) == !p.name.empty());
  check(((p.flags & platform::EXTENSION) != 0) == !p.ext.empty());
  check(((p.flags & platform::WILDCARDS) != 0) == (wild(p.name) || wild(p.ext)));

  // With a directory part that ends in a separator (or none), merging the
  // parts gives the text back; "." and ".." endings would gain one.
  if (whole.dir.empty() || separator(whole.dir.back())) {
    check(platform::fnmerge(whole.drive, whole.dir, whole.name, whole.ext) == s);
  }
  if (!wild(p.name + p.ext) && !p.name.empty()) {
    check(platform::wildcard_match(p.name + p.ext, p.name + p.ext));
  }
}

// The in-memory DOS the masks are completed and listed on: D: current in
// \DATA\VDT, a few pages, a directory of each kind, and a chain of
// directories that takes a path close to DOS's limit.
platform::DosRuntime& dos() {
  static platform::Keyboard keyboard;
  static platform::DosRuntime rt(
      keyboard,
      platform::DosTree{.current_drive = 'D', .drives = {{'D', "\\DATA\\VDT"}, {'A', ""}}});
  static const bool filled = [] {
    rt.add_file("D:\\DATA\\VDT\\P1.VDT", "\x0c");
    rt.add_file("D:\\DATA\\VDT\\NOTE.TXT", "");
    rt.add_file("D:\\DATA\\VDT\\HIDDEN.VDT", "", platform::FA_HIDDEN);
    rt.add_dir("D:\\DATA\\VDT\\PAGES");
    rt.add_dir("D:\\DATA\\VDT\\ARCHIVE", platform::FA_DIREC | platform::FA_ARCH);
    std::string deep = "D:\\DATA\\VDT";
    for (int i = 0; i < 7; ++i) {
      deep += "\\LEVEL" + std::to_string(i) + "XX";
      rt.add_file(deep + "\\PAGE.VDT", "\x0c");
    }
    rt.add_file("A:\\ROOT.VDT", "\x0c");
    return true;
  }();
  (void)filled;
  return rt;
}

void check_dos_mask(const std::string& text) {
  platform::DosRuntime& rt = dos();
  static System sys(rt);
  shell::cremask(sys, text);
  const std::string& mask = sys.shell.repnomext;
  check(mask.size() >= 2 && mask[1] == ':' && mask.size() <= platform::kDosLimits.path - 1);
  const shell::Listing listing = shell::list_entries(rt, mask);
  for (const std::string& entry : listing.entries) {
    if (shell::is_directory_entry(entry)) {
      if (auto next = shell::directory_mask(rt, mask, entry)) {
        check(next->size() <= platform::kDosLimits.path - 1);
        std::string d, dir, n, e;
        rt.fnsplit(*next, &d, &dir, &n, &e);
        check(dir.size() <= platform::kDosLimits.dir);
      }
    } else {
      const std::string path = shell::file_path(rt, mask, entry);
      check(rt.fopen(path, "rb") != nullptr);
    }
  }
}

void check_host_mask(const std::string& text) {
  static platform::Keyboard keyboard;
  static platform::HostRuntime rt(
      keyboard, platform::HostOptions{.working_dir = "/srv/pages", .console_utf8 = true});
  static System sys(rt);
  shell::cremask(sys, text);
  const std::string& mask = sys.shell.repnomext;
  check(mask.size() >= 2 && mask[1] == ':');
  check(mask.size() <= 2 + platform::kHostLimits.dir + platform::kHostLimits.name +
                           platform::kHostLimits.ext);
  (void)rt.host_path(mask);
  (void)rt.host_path(text);
  (void)rt.screen_text(text);
  (void)rt.console_text(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool host = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  check_split(platform::kDosLimits, text);
  check_split(platform::kHostLimits, text);
  if (host) {
    check_host_mask(text);
  } else {
    check_dos_mask(text);
  }
  return 0;
}
