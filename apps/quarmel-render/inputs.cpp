#include "inputs.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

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

void walk_into(const fs::path& root, const fs::path& relative, std::vector<std::string>& found,
               std::vector<InputError>& errors) {
  std::error_code ec;
  fs::directory_iterator it(root / relative, ec);
  if (ec) {
    errors.push_back({(root / relative).string(), ec.message()});
    return;
  }
  // Each name taken out of its path once, not at every comparison.
  std::vector<std::pair<std::string, fs::directory_entry>> entries;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    entries.emplace_back(it->path().filename().string(), *it);
  }
  if (ec) errors.push_back({(root / relative).string(), ec.message()});
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [name, entry] : entries) {
    if (is_skipped_name(name)) continue;
    const fs::path rel = relative / name;
    std::error_code kind_ec;
    if (entry.is_symlink(kind_ec)) {
      // A link to a file counts as that file; a link to a directory is not
      // followed, so that no link can lead the walk round in a loop.
      if (entry.is_regular_file(kind_ec)) found.push_back(rel.string());
    } else if (entry.is_directory(kind_ec)) {
      walk_into(root, rel, found, errors);
    } else if (entry.is_regular_file(kind_ec)) {
      found.push_back(rel.string());
    }
  }
}

bool is_directory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The directory entry a path names: the same for two spellings of it, its
// directory's links resolved. A picture renamed over an entry replaces
// that entry only, so this is what must never be an input's.
std::string entry_identity(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  fs::path dir = fs::weakly_canonical(absolute.parent_path(), ec);
  if (ec) dir = absolute.parent_path();
  return (dir / absolute.filename()).string();
}

// `cwd`: the working directory, asked once for all the pictures (empty
// when it could not be asked).
std::string lexical_identity(const fs::path& path, const fs::path& cwd) {
  std::error_code ec;
  const fs::path absolute = path.is_absolute() || cwd.empty() ? fs::absolute(path, ec) : cwd / path;
  return absolute.lexically_normal().string();
}

}  // namespace

bool is_skipped_name(const std::string& name) {
  return name.empty() || name[0] == '.' || ends_with_ignoring_case(name, ".png") ||
         ends_with_ignoring_case(name, ".json");
}

std::string picture_name(const std::string& name, const std::string& extension) {
  return name + extension;
}

std::vector<std::string> walk_directory(const std::string& dir, std::vector<InputError>& errors) {
  std::vector<std::string> found;
  walk_into(fs::path(dir), fs::path(), found, errors);
  return found;
}

JobList make_jobs(const std::vector<std::string>& inputs, const std::optional<std::string>& output,
                  const std::string& extension) {
  JobList list;
  // Where a picture goes inside the -o directory, or next to the page.
  std::vector<std::pair<std::string, std::string>> wanted;  // input, output
  const bool single_file = inputs.size() == 1 && !is_directory(inputs[0]);
  for (const auto& input : inputs) {
    if (!is_directory(input)) {
      std::string out;
      if (!output) {
        out = picture_name(input, extension);
      } else if (single_file && !is_directory(*output)) {
        out = *output;
      } else {
        out = (fs::path(*output) / picture_name(fs::path(input).filename().string(), extension))
                  .string();
      }
      wanted.emplace_back(input, out);
      continue;
    }
    for (const auto& rel : walk_directory(input, list.errors)) {
      const fs::path page = fs::path(input) / rel;
      const fs::path base = output ? fs::path(*output) / rel : page;
      wanted.emplace_back(
          page.string(),
          (base.parent_path() / picture_name(base.filename().string(), extension)).string());
    }
  }
  // A directory walk takes no picture, so only a file named on the command
  // line can share its entry with a picture: those are looked up on disk,
  // and only for pictures of the same name.
  std::set<std::string> named_ids, named_names;
  for (const auto& input : inputs) {
    if (is_directory(input)) continue;
    named_ids.insert(entry_identity(input));
    named_names.insert(fs::path(input).filename().string());
  }
  std::map<std::string, std::string> taken;  // picture -> its page
  std::error_code cwd_ec;
  const fs::path cwd = fs::current_path(cwd_ec);
  for (auto& [in, out] : wanted) {
    if (named_names.count(fs::path(out).filename().string()) != 0 &&
        named_ids.count(entry_identity(out)) != 0) {
      list.errors.push_back({in, "its picture " + out + " would overwrite an input"});
    } else if (auto [it, fresh] = taken.emplace(lexical_identity(out, cwd), in); !fresh) {
      list.errors.push_back({in, "its picture " + out + " is already that of " + it->second});
    } else {
      list.jobs.push_back({std::move(in), std::move(out)});
    }
  }
  return list;
}

}  // namespace quarmel::exporter
