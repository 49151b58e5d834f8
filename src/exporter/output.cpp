#include "exporter/output.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/file_probe.h"

namespace quarmel::exporter {

namespace fs = std::filesystem;

namespace {

// The C library's words for a failed open or write, when it left any.
std::string reason(int errnum) {
  return errnum != 0 ? std::generic_category().message(errnum) : std::string("write failed");
}

// Every missing directory of `dir`, from the top down: one name longer at
// each step, so that a path thousands of levels deep costs memory for its
// one text rather than a copy per level.
void make_directories(const fs::path& dir, std::error_code& ec) {
  const std::string& text = dir.native();
  std::size_t end = text.find_first_not_of('/');
  while (end != std::string::npos) {
    end = text.find('/', end);
    const std::string upto = text.substr(0, end);
    if (!fs::is_directory(upto, ec)) {
      ec.clear();
      fs::create_directory(upto, ec);
      if (ec && !fs::is_directory(upto)) return;  // another worker may have made it
      ec.clear();
    }
    if (end != std::string::npos) end = text.find_first_not_of('/', end);
  }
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
    make_directories(parent, ec);
    if (ec) {
      error = "cannot create " + parent.string() + ": " + ec.message();
      return false;
    }
    known_directory_ = parent;
  }
  // What is no regular file (a FIFO, a terminal, /dev/null, a pipe behind
  // /dev/stdout) is written straight into, as a shell's redirection does:
  // renaming over it would put a file in its place.
  if (platform::output_kind(path) == platform::OutputKind::other) {
    std::string why;
    if (platform::write_into(path, bytes, why)) return true;
    error = "cannot write " + path + ": " + why;
    return false;
  }
  // A link is followed and never replaced: the picture replaces the file
  // it leads to, or is made where a dangling one points.
  const std::optional<fs::path> file = followed(target);
  if (!file) {
    error = "cannot write " + path + ": its link cannot be followed";
    return false;
  }
  return replace(*file, path, bytes, error);
}

std::optional<fs::path> PictureWriter::followed(const fs::path& path) {
  constexpr int kMaxLinks = 40;  // as many as the system follows in one name
  fs::path p = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) {
      // A link that leads to no name of its file (one of /proc's, to a
      // file deleted since) cannot be followed by its text.
      const auto want = platform::file_identity(path.string());
      if (want && want != platform::file_identity(p.string())) return std::nullopt;
      return p;
    }
    const fs::path link = fs::read_symlink(p, ec);
    if (ec) return std::nullopt;
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return std::nullopt;
}

bool PictureWriter::replace(const fs::path& target, const std::string& path,
                            const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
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
