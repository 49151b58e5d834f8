#pragma once
// Writing pictures so that a failed write never leaves half of one: the
// bytes go to a temporary file beside the picture, which is then renamed
// over it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quarmel::exporter {

// One worker's writer: it remembers the directory it made or found last,
// since pictures come in directory order.
class PictureWriter {
 public:
  PictureWriter();

  // Writes `bytes` to `path`, replacing what is there. With `make_parents`,
  // missing directories above it are created first. False, with the reason,
  // when it could not be written; nothing is left behind then.
  bool write(const std::string& path, const std::vector<std::uint8_t>& bytes, bool make_parents,
             std::string& error);

 private:
  std::filesystem::path temporary_beside(const std::filesystem::path& path);

  std::filesystem::path known_directory_;
  unsigned run_;  // tells this writer's temporary files from any other's
  unsigned count_ = 0;
};

}  // namespace quarmel::exporter
