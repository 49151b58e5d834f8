#pragma once
// Writing pictures so that a failed write never leaves half of one: a new
// picture is written into a file with no name that takes the picture's
// name once whole (where the system has such files); one that replaces a
// file goes to a temporary file beside it, which is then renamed over it.
// A link named as the picture is followed, never replaced; what is no
// regular file (a FIFO, a terminal, a device) is written straight into.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_probe.h"

namespace quarmel::exporter {

// One worker's writer: it remembers the directory it made or found last,
// since pictures come in directory order, and whether it made it.
class PictureWriter {
 public:
  PictureWriter();

  // Writes `bytes` to `path`, replacing the regular file there (or the
  // one a link there leads to), or writing into what is no regular file.
  // With `make_parents`, missing directories above it are created first.
  // False, with the reason, when it could not be written; nothing is left
  // behind then.
  bool write(const std::string& path, const std::vector<std::uint8_t>& bytes, bool make_parents,
             std::string& error);

 private:
  // `path` with its links followed by their text; nothing for a loop, or a
  // link whose text does not lead to the file it stands for.
  static std::optional<std::filesystem::path> followed(const std::filesystem::path& path);
  // Makes the picture `path`, where nothing was: unnamed until it is
  // whole where the system allows it, else through a temporary name.
  bool create(const std::string& path, const std::vector<std::uint8_t>& bytes,
              std::string& error);
  // Writes a temporary file beside `target` and renames it over `target`;
  // `path` is the name the messages give.
  bool replace(const std::string& target, const std::string& path,
               const std::vector<std::uint8_t>& bytes, std::string& error);
  // A name of this writer's own in the directory of `path`, hidden.
  std::string temporary_beside(const std::string& path);

  std::string known_directory_;
  bool made_directory_ = false;  // `known_directory_` was made by this writer
  platform::NewFileWays new_files_;  // what the system turned down so far
  unsigned run_;  // tells this writer's temporary files from any other's
  unsigned count_ = 0;
};

}  // namespace quarmel::exporter
