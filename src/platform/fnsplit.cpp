// Splitting a path into drive, directory, name and extension, and merging
// the parts back, as the DOS runtime does, with the part lengths of the
// runtime at hand.

#include "platform/runtime.h"

#include <string_view>

namespace quarmel::platform {
namespace {

bool has_wildcards(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

void put(std::string* out, std::string_view part, std::size_t limit) {
  if (out) *out = std::string(part.substr(0, limit));
}

}  // namespace

int fnsplit(const PathLimits& limits, const std::string& path, std::string* drive,
            std::string* dir, std::string* name, std::string* ext) {
  std::string_view s(path);
  std::size_t blanks = s.find_first_not_of(' ');
  s.remove_prefix(blanks == std::string_view::npos ? s.size() : blanks);
  if (limits.path > 0 && s.size() > limits.path - 1) s = s.substr(0, limits.path - 1);

  std::string_view drive_part, dir_part, name_part, ext_part;
  if (s.size() >= 2 && s[1] == ':') {
    drive_part = s.substr(0, 2);
    s.remove_prefix(2);
  }
  std::size_t last_sep = std::string_view::npos;
  for (std::size_t i = s.size(); i-- > 0;) {
    if (is_separator(s[i])) {
      last_sep = i;
      break;
    }
  }
  std::string_view last = last_sep == std::string_view::npos ? s : s.substr(last_sep + 1);
  if (last == "." || last == "..") {
    // A path ending in "." or ".." names a directory: all of it is the
    // directory part, with no closing separator.
    dir_part = s;
  } else {
    dir_part = s.substr(0, s.size() - last.size());
    std::size_t dot = last.rfind('.');
    name_part = dot == std::string_view::npos ? last : last.substr(0, dot);
    ext_part = dot == std::string_view::npos ? std::string_view{} : last.substr(dot);
  }

  drive_part = drive_part.substr(0, limits.drive);
  dir_part = dir_part.substr(0, limits.dir);
  name_part = name_part.substr(0, limits.name);
  ext_part = ext_part.substr(0, limits.ext);
  put(drive, drive_part, limits.drive);
  put(dir, dir_part, limits.dir);
  put(name, name_part, limits.name);
  put(ext, ext_part, limits.ext);

  int flags = 0;
  if (!drive_part.empty()) flags |= DRIVE;
  if (!dir_part.empty()) flags |= DIRECTORY;
  if (!name_part.empty()) flags |= FILENAME;
  if (!ext_part.empty()) flags |= EXTENSION;
  if (has_wildcards(name_part) || has_wildcards(ext_part)) flags |= WILDCARDS;
  return flags;
}

std::string fnmerge(const std::string& drive, const std::string& dir, const std::string& name,
                    const std::string& ext) {
  std::string path;
  if (!drive.empty()) {
    path += drive[0];
    path += ':';
  }
  path += dir;
  if (!dir.empty() && !is_separator(dir.back())) path += '\\';
  path += name;
  if (!ext.empty()) {
    if (ext[0] != '.') path += '.';
    path += ext;
  }
  return path;
}

}  // namespace quarmel::platform
