#pragma once
// What the reliability tests share: a scratch tree made at test time, the
// real binaries run with a time limit and their memory measured, a
// snapshot of a tree to tell that nothing in it changed, generated pages,
// and the sizes that a sanitizer build shortens.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quarmel::reliability {

namespace fs = std::filesystem;

// Whether this build runs under AddressSanitizer (whose quarantine keeps
// freed memory, so that resident memory says nothing about leaks).
inline bool sanitized() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  return true;
#endif
  return false;
}

// Whether big inputs and long runs are cut down: under a sanitizer, or
// when QUARMEL_SHORT=1 asks for it.
inline bool short_runs() {
  const char* env = std::getenv("QUARMEL_SHORT");
  return sanitized() || (env != nullptr && *env != '\0' && *env != '0');
}

// A number from the environment, or `fallback`.
inline long env_number(const char* name, long fallback) {
  const char* env = std::getenv(name);
  if (env == nullptr || *env == '\0') return fallback;
  char* end = nullptr;
  const long v = std::strtol(env, &end, 10);
  return (end != nullptr && *end == '\0' && v > 0) ? v : fallback;
}

inline std::string binary_dir() { return QUARMEL_BINARY_DIR; }
inline std::string viewer_binary() { return binary_dir() + "/apps/quarmel"; }
inline std::string exporter_binary() { return binary_dir() + "/apps/quarmel-render"; }

// A directory of its own under the temporary directory, removed at the end
// with everything in it, write permissions given back first.
class Scratch {
 public:
  Scratch() {
    static int counter = 0;
    path_ = fs::temp_directory_path() / ("quarmel-reliability-" + std::to_string(::getpid()) +
                                         "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
      }
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

  // Writes a file (its directories made first) and returns its path.
  std::string file(const std::string& relative, const std::string& bytes) const {
    const fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string folder(const std::string& relative) const {
    fs::create_directories(path_ / relative);
    return (path_ / relative).string();
  }

 private:
  fs::path path_;
};

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every name starting with a dot below `root`: the exporter's temporary
// files, which must never be left behind.
inline std::vector<std::string> hidden_below(const fs::path& root) {
  std::vector<std::string> hidden;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != decltype(it){};
       it.increment(ec)) {
    if (it->path().filename().string().rfind('.', 0) == 0) hidden.push_back(it->path().string());
  }
  return hidden;
}

struct RunResult {
  int status = -1;        // exit status; -1 when killed by a signal
  int signal = 0;         // the signal that ended it, if one did
  bool timed_out = false; // killed at the time limit
  long max_rss_kb = 0;    // the child's peak resident memory
  double seconds = 0;
  std::string out, err;
};

struct RunOptions {
  double seconds = 60;            // time limit
  std::string cwd = {};           // working directory; empty: this one
  std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::map<std::string, std::string> set = {};
  std::vector<int> closed = {};  // standard descriptors the program starts without
  // Resource limits set before the program starts (RLIMIT_AS, ...).
  std::vector<std::pair<int, rlim_t>> limits = {};
};

// A program started with no standard input, its standard output and error
// going to files, and its environment changed as asked.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args,
        const RunOptions& options = {})
      : options_(options), start_(std::chrono::steady_clock::now()) {
    const std::string out_path = scratch_ / "out", err_path = scratch_ / "err";
    pid_ = ::fork();
    if (pid_ == 0) {
      const int in = ::open("/dev/null", O_RDONLY);
      const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0) ::_exit(126);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      for (const int fd : {in, out, err}) {
        if (fd > 2) ::close(fd);
      }
      for (const int fd : options.closed) ::close(fd);
      for (const auto& [resource, value] : options.limits) {
        const struct rlimit limit = {value, value};
        if (::setrlimit(resource, &limit) != 0) ::_exit(126);
      }
      if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
      for (const auto& name : options.unset) ::unsetenv(name.c_str());
      for (const auto& [name, value] : options.set) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (!done_) wait();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // What it wrote to its standard output so far.
  std::string out_so_far() const { return slurp(scratch_ / "out"); }
  // What it wrote to its standard error so far.
  std::string err_so_far() const { return slurp(scratch_ / "err"); }
  bool running() {
    if (done_) return false;
    int raw = 0;
    struct rusage usage {};
    if (::wait4(pid_, &raw, WNOHANG, &usage) != pid_) return true;
    finish(raw, usage);
    return false;
  }

  // Waits for the end, killing the program at the time limit.
  RunResult wait() {
    const auto deadline = start_ + std::chrono::duration<double>(options_.seconds);
    while (running()) {
      if (std::chrono::steady_clock::now() > deadline && !result_.timed_out) {
        result_.timed_out = true;
        ::kill(pid_, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return result_;
  }

 private:
  void finish(int raw, const struct rusage& usage) {
    done_ = true;
    result_.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    result_.max_rss_kb = usage.ru_maxrss;
    if (WIFEXITED(raw)) result_.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) result_.signal = WTERMSIG(raw);
    result_.out = slurp(scratch_ / "out");
    result_.err = slurp(scratch_ / "err");
  }

  const Scratch scratch_;
  RunOptions options_;
  std::chrono::steady_clock::time_point start_;
  pid_t pid_ = -1;
  bool done_ = false;
  RunResult result_;
};

// Runs `program` to its end (or its time limit). The peak memory is that
// of this child alone (wait4), not of every child so far.
inline RunResult run(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {}) {
  Child child(program, args, options);
  return child.wait();
}

// The lines of a text, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a tree holds: for every entry below the root (links not followed),
// its kind, size, change time, permissions and, for files and links, a
// hash of its content or target. Equal snapshots: nothing was created,
// removed or changed.
inline std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::none, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    std::ostringstream d;
    d << std::oct << st.st_mode << std::dec << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.'
      << st.st_mtim.tv_nsec << ' ' << st.st_ctim.tv_sec << '.' << st.st_ctim.tv_nsec;
    if (S_ISREG(st.st_mode)) {
      d << ' ' << std::hash<std::string>{}(slurp(it->path()));
    } else if (S_ISLNK(st.st_mode)) {
      d << " -> " << fs::read_symlink(it->path(), ec).string();
    }
    entries[fs::relative(it->path(), root).string()] = d.str();
  }
  return entries;
}

// The names directly inside a directory.
inline std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The bytes of a page that exercises most of the interpreter: a clear,
// texts in colours and sizes, mosaics, accents, repetitions, cursor moves
// and a download of a few characters shown at once.
inline std::string sample_page(int variant) {
  std::string p = "\x0c";
  p += "\x1f\x41\x41\x1b\x41Page " + std::to_string(variant) + " \x1b\x4e" "double\x1b\x4c";
  p += "\x1f\x43\x41\x0e\x1b\x54";
  for (int i = 0; i < 40; ++i) p += static_cast<char>(0x21 + (i * 7 + variant) % 0x5E);
  p += "\x0f\x1f\x45\x41\x19\x42" "e\x19\x41" "a\x12\x45-\x0b\x0a\x08\x09";
  p += "\x1f\x23\x20\x20\x20\x42\x49\x1f\x23\x21\x40";
  for (int i = 0; i < 14; ++i) p += static_cast<char>(0x40 + (i + variant) % 0x30);
  p += "\x30\x1f\x48\x41\x1b\x28\x20\x42!!!\x1b\x28\x42 back\x18";
  return p;
}

// A generated page: the sample's grammar with random choices, now and then
// broken off or salted with random bytes, as damaged files are.
inline std::string random_page(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255), small(0, 15), row(0x40, 0x58),
      column(0x41, 0x68);
  std::string p;
  if (small(rng) < 12) p += "\x0c";
  const int pieces = 4 + small(rng) * 3;
  for (int k = 0; k < pieces; ++k) {
    switch (small(rng)) {
      case 0:
      case 1:
      case 2:
        p += {'\x1f', static_cast<char>(row(rng)), static_cast<char>(column(rng))};
        break;
      case 3:
        p += {'\x1b', static_cast<char>(0x40 + small(rng) * 2)};
        break;
      case 4:
        p += {'\x12', static_cast<char>(0x40 + small(rng) * 4)};
        break;
      case 5:
        p += small(rng) < 8 ? "\x0e" : "\x0f";
        break;
      case 6: {
        p += "\x1f\x23\x20\x20\x20\x42\x49\x1f\x23";
        p += static_cast<char>(0x21 + small(rng));
        p += "\x30";
        const int n = small(rng) + 2;
        for (int i = 0; i < n; ++i) p += static_cast<char>(0x40 + byte(rng) % 0x40);
        p += "\x1f\x41\x41";
        break;
      }
      case 7:
        p += {'\x19', static_cast<char>(0x41 + small(rng) % 11), 'e'};
        break;
      case 8:
        for (int i = small(rng); i >= 0; --i) p += static_cast<char>(byte(rng));
        break;
      default:
        for (int i = 8 + small(rng) * 2; i >= 0; --i) {
          p += static_cast<char>(0x20 + byte(rng) % 0x5F);
        }
        break;
    }
  }
  if (small(rng) == 0) p.resize(p.size() / 2);  // broken off
  return p;
}

// The peak resident memory of this process so far, in kB.
inline long own_max_rss_kb() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The resident memory of this process now, in kB (0 where /proc is absent).
inline long own_rss_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// Bytes this process has read through read(2) so far (0 where /proc is absent).
inline long long own_bytes_read() {
  std::ifstream io("/proc/self/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("rchar:", 0) == 0) return std::atoll(line.c_str() + 6);
  }
  return 0;
}

}  // namespace quarmel::reliability
