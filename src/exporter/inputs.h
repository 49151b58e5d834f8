#pragma once
// From the names on the command line to the list of pages to export: each
// page file with the path of its picture. Directories are walked here.

#include <optional>
#include <string>
#include <vector>

namespace quarmel::exporter {

struct Job {
  std::string input;   // the page file, as it is to be opened
  std::string output;  // where its picture goes
  // The walk of a directory listed it as a regular file of its own, not a
  // link: it needs no look before it is opened.
  bool listed_regular = false;
};

// Something that stopped one name from becoming a job: named on standard
// error, the others go on.
struct InputError {
  std::string path;
  std::string reason;
};

struct JobList {
  std::vector<Job> jobs;
  std::vector<InputError> errors;
  // Named inputs that are the exporter's own outputs (an earlier run's
  // pictures, given again by `*`): neither played nor failed.
  std::vector<std::string> skipped;
};

// True for a name the walk of a directory leaves out: hidden, or a picture
// or page model this program writes.
bool is_skipped_name(const std::string& name);

// True for a file named on the command line that is one of this program's
// outputs: a name with the extension of a format it writes, holding the
// first bytes that format starts with.
bool is_own_output(const std::string& path);

// The name of the picture of `name`: the whole name with `extension`
// (".png", ".json", ".txt" or ".ans") appended, so that no two pages share a picture.
std::string picture_name(const std::string& name, const std::string& extension);

// A file the walk of a directory found: its path relative to the directory,
// and whether it was listed as a link to a regular file.
struct WalkedFile {
  std::string path;
  bool link = false;
  bool operator==(const WalkedFile&) const = default;
};

// Every regular file below `dir` that is neither hidden nor a picture,
// sorted, directories walked in name order. Symbolic links to directories
// are not followed.
std::vector<WalkedFile> walk_directory(const std::string& dir, std::vector<InputError>& errors);

// Turns the inputs into jobs: a directory gives its pages, anything else is
// taken as a page file (it fails when it is read if it is none), unless it
// is one of this program's outputs. `output` is the -o path (a directory
// when it ends with a separator); `extension` that of the pictures. No job
// writes a file that is one of the inputs, by whatever name.
JobList make_jobs(const std::vector<std::string>& inputs, const std::optional<std::string>& output,
                  const std::string& extension);

}  // namespace quarmel::exporter
