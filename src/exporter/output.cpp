#include "exporter/output.h"

#include <algorithm>
#include <random>
#include <string_view>
#include <system_error>

#include "platform/file_probe.h"

namespace quarmel::exporter {

namespace fs = std::filesystem;

namespace {

// Every missing directory of `dir`, from the top down: one name longer at
// each step, so that a path thousands of levels deep costs memory for its
// one text rather than a copy per level. True when `dir` itself was made
// here (and not by another worker meanwhile).
bool make_directories(const fs::path& dir, std::error_code& ec) {
  const std::string& text = dir.native();
  std::size_t end = text.find_first_not_of('/');
  bool made = false;
  while (end != std::string::npos) {
    end = text.find('/', end);
    const std::string upto = text.substr(0, end);
    made = false;
    if (!fs::is_directory(upto, ec)) {
      ec.clear();
      made = fs::create_directory(upto, ec);
      if (ec && !fs::is_directory(upto)) return false;  // another worker may have made it
      ec.clear();
    }
    if (end != std::string::npos) end = text.find_first_not_of('/', end);
  }
  return made;
}

}  // namespace

PictureWriter::PictureWriter() : run_(std::random_device{}()) {}

std::string PictureWriter::temporary_beside(const std::string& path) {
  // Within the 255 bytes a name may have, so that any picture whose own
  // name fits can be written: a long name is cut in its temporary one.
  constexpr std::size_t kNameMax = 255;
  const std::size_t slash = path.rfind('/');
  const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
  std::string tail = ".tmp";
  tail += std::to_string(run_);
  tail += '-';
  tail += std::to_string(count_++);
  const std::size_t name_size = std::min(path.size() - name_at, kNameMax - 1 - tail.size());
  std::string temporary;
  temporary.reserve(name_at + 1 + name_size + tail.size());
  temporary.append(path, 0, name_at).append(1, '.').append(path, name_at, name_size);
  return temporary.append(tail);
}

bool PictureWriter::write(const std::string& path, const std::vector<std::uint8_t>& bytes,
                          bool make_parents, std::string& error) {
  const std::size_t slash = path.rfind('/');
  const std::string_view parent(path.data(), slash == std::string::npos ? 0 : slash);
  if (make_parents && !parent.empty() && parent != known_directory_) {
    // Pictures come in directory order: a directory is made or found once.
    std::error_code ec;
    const bool made = make_directories(fs::path(parent), ec);
    if (ec) {
      error = "cannot create " + std::string(parent) + ": " + ec.message();
      return false;
    }
    known_directory_ = parent;
    made_directory_ = made;
  }
  // In a directory this writer made, a name holds nothing or a picture it
  // wrote itself: no look is needed before replacing it. Elsewhere one look
  // at the name answers the usual cases: nothing there yet, or a regular
  // file to replace. A directory is left to the rename, which fails.
  if (made_directory_ && parent == known_directory_) return create(path, bytes, error);
  const platform::NameKind kind = platform::name_kind(path);
  if (kind == platform::NameKind::missing) return create(path, bytes, error);
  if (kind != platform::NameKind::link && kind != platform::NameKind::other) {
    return replace(path, path, bytes, error);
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
  const std::optional<fs::path> file = followed(fs::path(path));
  if (!file) {
    error = "cannot write " + path + ": its link cannot be followed";
    return false;
  }
  return replace(file->string(), path, bytes, error);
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

bool PictureWriter::create(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           std::string& error) {
  switch (platform::write_new(path, bytes, new_files_, error)) {
    case platform::NewFile::made: return true;
    case platform::NewFile::failed: error = "cannot write " + path + ": " + error; return false;
    case platform::NewFile::taken:
    case platform::NewFile::unsupported: break;
  }
  return replace(path, path, bytes, error);
}

bool PictureWriter::replace(const std::string& target, const std::string& path,
                            const std::vector<std::uint8_t>& bytes, std::string& error) {
  // A temporary name is this writer's own; one taken all the same (left by
  // another program) is passed over for the next.
  constexpr int kTries = 4;
  std::string why;
  for (int i = 0; i < kTries; ++i) {
    bool taken = false;
    if (platform::write_and_rename(temporary_beside(target), target, bytes, why, taken)) {
      return true;
    }
    if (!taken) break;
  }
  error = "cannot write " + path + ": " + why;
  return false;
}

}  // namespace quarmel::exporter
