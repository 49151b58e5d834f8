#pragma once
// Helpers for the exporter's tests: a scratch directory, small page files,
// running the real quarmel-render binary with its status and its standard
// error captured, and the stored results that outputs are compared with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quarmel::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("quarmel-render-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

 private:
  fs::path path_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string binary_dir() {
  const char* env = std::getenv("QUARMEL_BINARY_DIR");
  return env != nullptr ? env : QUARMEL_BINARY_DIR;
}

inline std::string render_binary() { return binary_dir() + "/apps/quarmel-render"; }
inline std::string source_dir() { return QUARMEL_SOURCE_DIR; }

// Whether the stored results are being made anew instead of compared:
//   QUARMEL_REGENERATE_GOLDEN=1 ctest --test-dir BUILD -R RenderGolden
inline bool regenerating_golden() {
  const char* v = std::getenv("QUARMEL_REGENERATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

// What the exporter made of `sample` against the stored result `stored`
// in tests/apps/data: stored anew when regenerating; otherwise
// `difference` (of the stored bytes and `made`: where they first differ,
// empty when they do not) must be empty, and when it is not, `made` is
// written to golden-actual/ in the build directory and named.
inline void check_golden(const std::string& sample, const std::string& stored,
                         const std::string& made,
                         const std::function<std::string(const std::string&)>& difference) {
  const fs::path path = fs::path(source_dir()) / "tests/apps/data" / stored;
  if (regenerating_golden()) {
    write_file(path.string(), made);
    return;
  }
  if (!fs::exists(path)) {
    ADD_FAILURE() << stored << " is not stored (make it with QUARMEL_REGENERATE_GOLDEN=1)";
    return;
  }
  const std::string why = difference(read_file(path.string()));
  if (why.empty()) return;
  const fs::path actual = fs::path(binary_dir()) / "tests/apps/golden-actual" / stored;
  write_file(actual.string(), made);
  ADD_FAILURE() << sample << ": " << why << "; the one made now is " << actual;
}

// Single quotes for the shell.
inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct RunResult {
  int status = -1;
  std::string err;  // standard error
  std::string out;  // standard output
};

// Runs quarmel-render with `args`, stopped after `seconds` if it has not
// ended (status 124 then), with no standard input.
inline RunResult run_render(const std::vector<std::string>& args, int seconds = 60) {
  const TempDir scratch;
  const std::string err = scratch / "stderr", out = scratch / "stdout", status = scratch / "status";
  std::string cmd = "timeout " + std::to_string(seconds) + " " + quoted(render_binary());
  for (const auto& a : args) cmd += " " + quoted(a);
  cmd += " </dev/null >" + quoted(out) + " 2>" + quoted(err) + "; echo $? >" + quoted(status);
  std::system(cmd.c_str());
  RunResult r;
  r.err = read_file(err);
  r.out = read_file(out);
  r.status = std::atoi(read_file(status).c_str());
  return r;
}

// Every file below `dir`, by its path relative to it, with its bytes.
inline std::vector<std::pair<std::string, std::string>> tree_of(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) {
      files.emplace_back(fs::relative(e.path(), dir).string(), read_file(e.path().string()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Small pages: text, a mosaic band, and a download of code 0x41 of G'0 as
// a full block shown in place.
inline std::string page_text(const std::string& s) { return "\x0c\x1f\x41\x41" + s; }
inline std::string page_downloading_block() {
  std::string p = "\x0c\x1f\x23\x20\x20\x20\x42\x49";  // bank G'0
  p += "\x1f\x23\x41\x30";                             // code 0x41
  p += std::string(14, '\x7f');                        // all dots set
  p += "\x1f\x41\x41\x1b\x28\x20\x42"
       "AAAA";  // shown from G'0
  return p;
}
// Shows code 0x41 of G'0 without defining it: blank unless a page before
// downloaded it.
inline std::string page_showing_drcs() {
  return "\x0c\x1f\x41\x41\x1b\x28\x20\x42"
         "AAAA";
}

}  // namespace quarmel::testing
