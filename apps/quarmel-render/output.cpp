#include "output.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

namespace quarmel::exporter {

namespace fs = std::filesystem;

namespace {

// A name for the temporary file that no other picture of this run, nor of
// another run writing into the same directory, is likely to take.
fs::path temporary_beside(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned run = std::random_device{}();
  const unsigned n = counter.fetch_add(1, std::memory_order_relaxed);
  return path.parent_path() /
         ("." + path.filename().string() + ".tmp" + std::to_string(run) + "-" + std::to_string(n));
}

// The C library's words for a failed open or write, when it left any.
std::string reason(int errnum) {
  return errnum != 0 ? std::generic_category().message(errnum) : std::string("write failed");
}

}  // namespace

bool write_file_atomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                           bool make_parents, std::string& error) {
  const fs::path target(path);
  std::error_code ec;
  if (make_parents && !target.parent_path().empty()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
      error = "cannot create " + target.parent_path().string() + ": " + ec.message();
      return false;
    }
  }
  if (fs::is_directory(target, ec)) {
    error = "cannot write " + path + ": is a directory";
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
