// The chooser's list: the two searches, the sort, and the paths an entry
// opens.

#include "shell/chooser_list.h"

#include <algorithm>

#include "shell/shell.h"

namespace quarmel::shell {

namespace {

std::vector<std::string> search(platform::Runtime& rt, const std::string& pattern, int attrib) {
  std::vector<std::string> names;
  platform::ffblk blk;
  for (int r = rt.findfirst(pattern, &blk, attrib); r == 0; r = rt.findnext(&blk)) {
    if (attrib == platform::FA_DIREC) {
      // Only plain directories: any other attribute bit, or a file that the
      // search gives along with them, is left out.
      if (blk.ff_attrib != platform::FA_DIREC) continue;
      names.push_back(std::string{kDirMark, ' '} + blk.ff_name);
    } else {
      names.push_back(blk.ff_name);
    }
  }
  return names;
}

void sort_entries(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end(),
            [](const std::string& a, const std::string& b) { return sort_function(a, b) < 0; });
}

// The separator to put after a directory name appended to `dir`: the one
// the path already uses, DOS's backslash when it has none.
char separator_of(const std::string& dir) {
  auto at = dir.find_last_of("\\/");
  return at == std::string::npos ? '\\' : dir[at];
}

}  // namespace

int sort_function(const std::string& a, const std::string& b) {
  // Byte order with bytes taken as unsigned, a prefix first, as strcmp.
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool is_directory_entry(const std::string& entry) {
  return !entry.empty() && entry[0] == kDirMark;
}

std::string directory_pattern(const std::string& mask) {
  for (std::size_t i = mask.size(); i-- > 1;) {
    if (platform::is_separator(mask[i])) return mask.substr(0, i + 1) + "*.";
  }
  return mask;
}

Listing list_entries(platform::Runtime& rt, const std::string& mask) {
  std::vector<std::string> files = search(rt, mask, 0);
  std::vector<std::string> dirs = search(rt, directory_pattern(mask), platform::FA_DIREC);
  sort_entries(files);
  sort_entries(dirs);

  Listing out;
  out.entries = std::move(dirs);
  out.entries.insert(out.entries.end(), std::make_move_iterator(files.begin()),
                     std::make_move_iterator(files.end()));
  return out;
}

std::optional<std::string> directory_mask(const platform::Runtime& rt, const std::string& mask,
                                          const std::string& entry) {
  std::string drive, dir, file, ext;
  rt.fnsplit(mask, &drive, &dir, &file, &ext);
  std::string name = entry.size() > 2 ? entry.substr(2) : std::string();
  if (name == "..") {
    // Back from the second-to-last character to the nearest separator.
    for (std::size_t i = dir.size() >= 2 ? dir.size() - 1 : 0; i-- > 0;) {
      if (platform::is_separator(dir[i])) {
        dir.resize(i + 1);
        break;
      }
    }
  } else if (name != ".") {
    if (!dir.empty() && !platform::is_separator(dir.back())) dir += separator_of(dir);
    dir += name;
    dir += separator_of(dir);
  }
  const platform::PathLimits lim = rt.limits();
  std::string merged = platform::fnmerge(drive, dir, file, ext);
  if (dir.size() > lim.dir || merged.size() > lim.path - 1) return std::nullopt;
  return merged;
}

std::string in_mask_form(const std::string& path, const std::string& mask) {
  std::string out = path;
  if (separator_of(mask) == '\\') std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string file_path(const platform::Runtime& rt, const std::string& mask,
                      const std::string& entry) {
  std::string drive, dir, file, ext;
  rt.fnsplit(mask, &drive, &dir, &file, &ext);
  return drive + dir + entry;
}

}  // namespace quarmel::shell
