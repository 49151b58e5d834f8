#include "exporter/absolute_path.h"

#include <system_error>

namespace quarmel::exporter {

namespace fs = std::filesystem;

namespace {

// Whether `path` has no empty, "." or ".." name in it: then it is already
// as lexically_normal gives it.
bool is_plain(const std::string& path) {
  std::size_t start = !path.empty() && path[0] == '/' ? 1 : 0;
  if (start == path.size()) return false;
  for (;;) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::size_t n = end - start;
    if (n == 0 || (path[start] == '.' && (n == 1 || (n == 2 && path[start + 1] == '.')))) {
      return false;
    }
    if (end == path.size()) return true;
    start = end + 1;
  }
}

}  // namespace

std::string absolute_path(const std::string& path, const fs::path& cwd) {
  // The usual case, a page of a directory walked: joined as it is.
  if (is_plain(path)) {
    if (path[0] == '/') return path;
    if (!cwd.empty() && is_plain(cwd.native())) return cwd.native() + "/" + path;
  }
  fs::path p(path);
  if (!p.is_absolute()) {
    std::error_code ec;
    const fs::path abs = cwd.empty() ? fs::absolute(p, ec) : cwd / p;
    if (!ec) p = abs;
  }
  return p.lexically_normal().string();
}

}  // namespace quarmel::exporter
