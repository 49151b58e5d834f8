#include "output.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

namespace quarmel::exporter {

namespace fs = std::filesystem;

namespace {

// The C library's words for a failed open or write, when it left any.
std::string reason(int errnum) {
  return errnum != 0 ? std::generic_category().message(errnum) : std::string("write failed");
}

}  // namespace

PictureWriter::PictureWriter() : run_(std::random_device{}()) {}

fs::path PictureWriter::temporary_beside(const fs::path& path) {
  // Within the 255 bytes a name may have, so that any picture whose own
  // name fits can be written: a long name is cut in its temporary one.
  constexpr std::size_t kNameMax = 255;
  const std::string tail = ".tmp" + std::to_string(run_) + "-" + std::to_string(count_++);
  std::string name = path.filename().string();
  if (1 + name.size() + tail.size() > kNameMax) name.resize(kNameMax - 1 - tail.size());
  return path.parent_path() / ("." + name + tail);
}

bool PictureWriter::write(const std::string& path, const std::vector<std::uint8_t>& bytes,
                          bool make_parents, std::string& error) {
  const fs::path target(path);
  const fs::path parent = target.parent_path();
  std::error_code ec;
  if (make_parents && !parent.empty() && parent != known_directory_) {
    fs::create_directories(parent, ec);
    if (ec) {
      error = "cannot create " + parent.string() + ": " + ec.message();
      return false;
    }
    known_directory_ = parent;
  }
  // A picture replaces a picture (or a link, which the rename replaces
  // and does not follow), never a device, a FIFO or a socket: renaming
  // over /dev/null would put a file in its place.
  const fs::file_status existing = fs::symlink_status(target, ec);
  if (!ec && fs::exists(existing) && !fs::is_regular_file(existing) &&
      !fs::is_symlink(existing) && !fs::is_directory(existing)) {
    error = "cannot write " + path + ": not a regular file";
    return false;
  }
  const fs::path temporary = temporary_beside(target);
  {
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write " + path + ": " + reason(errno);
      return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      const int saved = errno;
      fs::remove(temporary, ec);
      error = "cannot write " + path + ": " + reason(saved);
      return false;
    }
  }
  // Renaming over a directory fails, and so the directory is left alone.
  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace quarmel::exporter
