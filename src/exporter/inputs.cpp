#include "exporter/inputs.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <system_error>

#include "exporter/absolute_path.h"
#include "platform/file_probe.h"

namespace quarmel::exporter {

namespace fs = std::filesystem;

namespace {

bool ends_with_ignoring_case(const std::string& name, const std::string& tail) {
  if (name.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), name.end() - static_cast<long>(tail.size()),
                    [](char a, char b) {
                      const auto lower = [](char c) {
                        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
                      };
                      return lower(a) == lower(b);
                    });
}

// One directory being walked: its entries in name order, and how far the
// walk has gone through them.
struct Level {
  struct Entry {
    std::string name;
    bool directory;
    bool link = false;
  };
  std::vector<Entry> entries;
  std::size_t next = 0;
};

// The entries of `dir` the walk takes: pages, and directories to go into.
Level read_level(const fs::path& dir, std::vector<InputError>& errors) {
  Level level;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    errors.push_back({dir.string(), ec.message()});
    return level;
  }
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (is_skipped_name(name)) continue;
    std::error_code kind_ec;
    if (it->is_symlink(kind_ec)) {
      // A link to a file counts as that file; a link to a directory is not
      // followed, so that no link can lead the walk round in a loop.
      if (it->is_regular_file(kind_ec)) level.entries.push_back({std::move(name), false, true});
    } else if (it->is_directory(kind_ec)) {
      level.entries.push_back({std::move(name), true});
    } else if (it->is_regular_file(kind_ec)) {
      level.entries.push_back({std::move(name), false});
    }
  }
  if (ec) errors.push_back({dir.string(), ec.message()});
  std::sort(level.entries.begin(), level.entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  return level;
}

// Depth first, in name order, without recursion: what is held is one list
// of names per level and the one relative path, so that a tree thousands
// of levels deep costs memory for its names only.
void walk_tree(const fs::path& root, std::vector<WalkedFile>& found,
               std::vector<InputError>& errors) {
  std::vector<Level> levels;
  levels.push_back(read_level(root, errors));
  fs::path relative;
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.entries.size()) {
      levels.pop_back();
      relative = relative.parent_path();
      continue;
    }
    const Level::Entry& entry = level.entries[level.next++];
    if (!entry.directory) {
      found.push_back({(relative / entry.name).string(), entry.link});
      continue;
    }
    relative /= entry.name;
    levels.push_back(read_level(root / relative, errors));
  }
}

// The exporter's own outputs, known by their first bytes: a name with one
// of its extensions named on the command line is skipped when it holds
// what the exporter writes, and played when it is a page after all.
struct OwnFormat {
  const char* extension;
  std::string_view signature;
};
constexpr OwnFormat kOwnFormats[] = {
    {".png", std::string_view("\x89PNG\r\n\x1a\n", 8)},
    {".json", "{\n  \"registers\": {"},
    {".gif", "GIF89a"},  // animations
};

// A page told as text (.txt) or for a terminal (.ans), as the exporter
// writes them: at most 25 lines of UTF-8 with no control character but the
// line ends and, for a terminal, colour sequences (ESC [ ... m). A page file
// always holds some control code of its own (a clear, a cursor address, an
// attribute), so one that only bears such a name is still played.
bool is_page_text(const std::string& bytes, bool terminal) {
  if (bytes.empty() || bytes.back() != '\n') return false;
  int lines = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      ++lines;
    } else if (c == 0x1b && terminal && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
      if (i >= bytes.size() || bytes[i] != 'm') return false;
    } else if (c < 0x20 || c == 0x7f) {
      return false;
    }
  }
  return lines <= 25;
}

// The longest text the exporter writes for a page, with room to spare:
// 25 lines of 40 cells, each cell with its colour sequence.
constexpr std::size_t kMaxPageText = 64 * 1024;

// `name` in the directory `dir`, as fs::path's `/` joins a relative name.
std::string joined(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool ends_with_separator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

bool is_directory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

bool is_skipped_name(const std::string& name) {
  return name.empty() || name[0] == '.' || ends_with_ignoring_case(name, ".png") ||
         ends_with_ignoring_case(name, ".json") || ends_with_ignoring_case(name, ".txt") ||
         ends_with_ignoring_case(name, ".ans") || ends_with_ignoring_case(name, ".gif");
}

std::string picture_name(const std::string& name, const std::string& extension) {
  return name + extension;
}

std::vector<WalkedFile> walk_directory(const std::string& dir, std::vector<InputError>& errors) {
  std::vector<WalkedFile> found;
  walk_tree(fs::path(dir), found, errors);
  return found;
}

bool is_own_output(const std::string& path) {
  for (const OwnFormat& format : kOwnFormats) {
    if (!ends_with_ignoring_case(path, format.extension)) continue;
    const std::string head = platform::file_head(path, format.signature.size());
    if (head == format.signature) return true;
  }
  for (const bool terminal : {false, true}) {
    if (!ends_with_ignoring_case(path, terminal ? ".ans" : ".txt")) continue;
    const std::string head = platform::file_head(path, kMaxPageText + 1);
    if (head.size() <= kMaxPageText && is_page_text(head, terminal)) return true;
  }
  return false;
}

JobList make_jobs(const std::vector<std::string>& inputs, const std::optional<std::string>& output,
                  const std::string& extension) {
  JobList list;
  // Where a picture goes inside the -o directory, or next to the page.
  std::vector<Job> wanted;
  // -o names the picture of the one page given, unless it is a directory
  // or ends with a separator, which says it is one.
  const bool single_file = inputs.size() == 1 && !is_directory(inputs[0]) && output &&
                           !is_directory(*output) && !ends_with_separator(*output);
  for (const auto& input : inputs) {
    if (!is_directory(input)) {
      if (is_own_output(input)) {
        list.skipped.push_back(input);
        continue;
      }
      std::string out;
      if (!output) {
        out = picture_name(input, extension);
      } else if (single_file) {
        out = *output;
      } else {
        out = (fs::path(*output) / picture_name(fs::path(input).filename().string(), extension))
                  .string();
      }
      wanted.push_back({input, std::move(out)});
      continue;
    }
    for (const auto& file : walk_directory(input, list.errors)) {
      std::string page = joined(input, file.path);
      std::string picture = picture_name(output ? joined(*output, file.path) : page, extension);
      wanted.push_back({std::move(page), std::move(picture), !file.link});
    }
  }
  // An input is never written, whatever name leads to it: every picture
  // that is already there is looked up by the file it leads to (links
  // followed, as the writer follows them), against the file of every input.
  // A picture in a directory that is not there yet is no file, and when no
  // picture is there the inputs need no look at all.
  std::vector<std::optional<platform::FileIdentity>> out_files(wanted.size());
  std::optional<std::string> parent;  // the directory looked at last
  bool parent_is_there = true;
  bool any_there = false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const std::string& out = wanted[i].output;
    const std::size_t slash = out.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : out.substr(0, slash);
    if (dir != parent) {
      parent_is_there = dir.empty() || is_directory(dir);
      parent = std::move(dir);
    }
    if (parent_is_there) out_files[i] = platform::file_identity(out);
    any_there = any_there || out_files[i].has_value();
  }
  std::set<platform::FileIdentity> input_files;
  if (any_there) {
    for (const Job& job : wanted) {
      if (const auto id = platform::file_identity(job.input)) input_files.insert(*id);
    }
  }
  std::map<std::string, std::string> taken;  // picture -> its page
  std::error_code cwd_ec;
  const fs::path cwd = fs::current_path(cwd_ec);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    Job& job = wanted[i];
    const std::string& in = job.input;
    const std::string& out = job.output;
    const std::optional<platform::FileIdentity>& out_file = out_files[i];
    if (out_file && input_files.count(*out_file) != 0) {
      list.errors.push_back({in, "its picture " + out + " would overwrite an input"});
      continue;
    }
    const std::string key = out_file ? "file " + std::to_string(out_file->device) + ":" +
                                           std::to_string(out_file->inode)
                                     : absolute_path(out, cwd);
    if (auto [it, fresh] = taken.emplace(key, in); !fresh) {
      list.errors.push_back({in, "its picture " + out + " is already that of " + it->second});
    } else {
      list.jobs.push_back(std::move(job));
    }
  }
  return list;
}

}  // namespace quarmel::exporter
