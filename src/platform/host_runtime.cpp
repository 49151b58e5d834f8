// The runtime services over the host's POSIX file system. Drive C: is the
// host root; names are the host's own; a search reads its directory once,
// filters by pattern before looking at any entry more closely, and stats
// only what it must.

#include "platform/host_runtime.h"

#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include "platform/cp437.h"

namespace quarmel::platform {
namespace {

bool mentions_utf8(const char* s) {
  if (!s) return false;
  std::string t(s);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t.find("utf-8") != std::string::npos || t.find("utf8") != std::string::npos;
}

// The locale's character set, asked without leaving the locale changed.
bool locale_is_utf8() {
  const char* now = std::setlocale(LC_CTYPE, nullptr);
  std::string saved = now ? now : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "")) utf8 = mentions_utf8(nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, saved.c_str());
  if (utf8) return true;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return mentions_utf8(value);
  }
  return false;
}

bool decide_console_utf8() {
  if (!isatty(STDOUT_FILENO)) return true;
  return locale_is_utf8();
}

// A regular file read through a buffer with plain read(2), up to `limit`
// bytes (0: any number). A read that a stop signal interrupts ends the
// stream as a failed read; any other interrupted read is made again.
// `size` is the file's size when it was opened (0 for a pseudo-file, which
// says nothing): a read that comes short exactly there found the end, so
// no further read is made to hear it again.
class FileStream : public Stream {
 public:
  FileStream(int fd, std::uint64_t limit, std::uint64_t size)
      : fd_(fd), limit_(limit), size_(size) {}
  ~FileStream() override { ::close(fd_); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

 protected:
  bool refill() override {
    // Whole buffers even near the limit: some pseudo-files take only reads
    // of whole records (/proc/self/pagemap, 8 bytes).
    if (at_end_) return false;
    ssize_t n;
    do {
      n = ::read(fd_, buffer_, sizeof buffer_);
    } while (n < 0 && errno == EINTR && !interrupted());
    if (n < 0) {
      flags |= kError;
      return false;
    }
    if (n == 0) return false;
    taken_ += static_cast<std::uint64_t>(n);
    if (limit_ != 0 && taken_ > limit_) {
      flags |= kError | kTooBig;
      return false;
    }
    at_end_ = taken_ == size_ && static_cast<std::size_t>(n) < sizeof buffer_;
    buf_ = buffer_;
    len_ = static_cast<std::size_t>(n);
    return true;
  }

 private:
  int fd_;
  std::uint64_t limit_;
  std::uint64_t size_;
  std::uint64_t taken_ = 0;
  bool at_end_ = false;
  std::uint8_t buffer_[16384];
};

void pack_time(std::time_t t, ffblk::Found& f) {
  std::tm tm{};
  if (!localtime_r(&t, &tm) || tm.tm_year < 80 || tm.tm_year > 207) return;
  f.ftime = static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  f.fdate = static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) |
                                       tm.tm_mday);
}

// Sets `f` from a followed stat: a regular file, a directory, or else a
// system entry the program never lists.
void classify(const struct stat& st, ffblk::Found& f) {
  if (S_ISDIR(st.st_mode)) {
    f.attrib |= FA_DIREC;
  } else if (S_ISREG(st.st_mode)) {
    constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
    f.size = st.st_size > static_cast<off_t>(kMax) ? kMax : static_cast<std::uint32_t>(st.st_size);
  } else {
    f.attrib |= FA_SYSTEM;
  }
  pack_time(st.st_mtime, f);
}

bool is_root(int dirfd) {
  struct stat here, root;
  return ::fstat(dirfd, &here) == 0 && ::stat("/", &root) == 0 && here.st_dev == root.st_dev &&
         here.st_ino == root.st_ino;
}

// One directory entry that matched the pattern, or nothing when its
// attribute keeps it out of the search.
std::optional<ffblk::Found> examine(int dirfd, const dirent& e, int search) {
  ffblk::Found f{e.d_name, 0, 0};
  if (f.name[0] == '.') f.attrib |= FA_HIDDEN;
  if ((f.attrib & FA_HIDDEN) && !(search & FA_HIDDEN)) return std::nullopt;
  switch (e.d_type) {
    case DT_DIR:  // known without a stat; a directory's time is never shown
      f.attrib |= FA_DIREC;
      if (!attribute_matches(f.attrib, search)) return std::nullopt;
      return f;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
      f.attrib |= FA_SYSTEM;
      if (!attribute_matches(f.attrib, search)) return std::nullopt;
      return f;
    default:  // regular files for their size, links and unknown types for what they are
      break;
  }
  struct stat st;
  if (::fstatat(dirfd, e.d_name, &st, 0) != 0) {
    f.attrib |= FA_SYSTEM;  // a dangling link, a loop, or nothing we may look at
  } else {
    classify(st, f);
  }
  if (!attribute_matches(f.attrib, search)) return std::nullopt;
  return f;
}

std::vector<ffblk::Found> scan(const std::string& dir, const std::string& pattern, int search) {
  std::vector<ffblk::Found> found;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return found;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return found;
  }
  bool root = is_root(fd);
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    bool dots = name == "." || name == "..";
    if (dots && root) continue;
    if (!wildcard_match(pattern, name)) continue;
    if (dots) {
      if (search & FA_DIREC) found.push_back({name, FA_DIREC, 0});
      continue;
    }
    if (auto f = examine(fd, *e, search)) found.push_back(std::move(*f));
  }
  ::closedir(d);
  std::sort(found.begin(), found.end(),
            [](const ffblk::Found& a, const ffblk::Found& b) { return a.name < b.name; });
  return found;
}

}  // namespace

HostRuntime::HostRuntime(Keyboard& keyboard, HostOptions options)
    : Runtime(keyboard), options_(std::move(options)) {
  console_utf8_ = options_.console_utf8 ? *options_.console_utf8 : decide_console_utf8();
}

std::string HostRuntime::working_dir() const {
  if (!options_.working_dir.empty()) return options_.working_dir;
  std::string buf(256, '\0');
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return {};
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

std::optional<std::string> HostRuntime::host_path(const std::string& path) const {
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] != 'C' && rest[0] != 'c') return std::nullopt;
    rest.erase(0, 2);
  }
  std::replace(rest.begin(), rest.end(), '\\', '/');
  if (!rest.empty() && rest[0] == '/') return rest;
  if (options_.working_dir.empty()) return rest.empty() ? std::string(".") : rest;
  std::string base = options_.working_dir;
  if (rest.empty()) return base;
  if (base.back() != '/') base += '/';
  return base + rest;
}

std::string HostRuntime::program_path(const std::string& host) const {
  return !host.empty() && host[0] == '/' ? "C:" + host : host;
}

std::unique_ptr<Stream> HostRuntime::fopen(const std::string& name, const char* mode) {
  if (!is_read_mode(mode)) return nullptr;
  std::optional<std::string> path = host_path(name);
  if (!path || path->empty()) return nullptr;
  // Looked at first: opening a device can act on it (a watchdog arms, a
  // serial line resets), so only what is a regular file now is opened.
  // Non-blocking, so that what became a FIFO since cannot hold the open;
  // looked at again on the descriptor, since the name may have changed. On
  // a regular file the flag changes nothing (its reads wait for the disk as
  // always), so it stays set.
  struct stat st;
  if (::stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return stream_of(::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
}

std::unique_ptr<Stream> HostRuntime::fopen_listed(const std::string& name) {
  std::optional<std::string> path = host_path(name);
  if (!path || path->empty()) return nullptr;
  // The listing already said what the name is, so the look before the open
  // is left out. What can have changed since: the file replaced by another
  // kind, which the descriptor's look refuses, or by a link, which is not
  // followed here (it could lead to a device) but taken the careful way.
  const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0 && errno == ELOOP) return fopen(name, "rb");
  return stream_of(fd);
}

std::unique_ptr<Stream> HostRuntime::stream_of(int fd) const {
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  auto stream = std::make_unique<FileStream>(fd, options_.read_limit,
                                             static_cast<std::uint64_t>(st.st_size));
  // A file that says it is too big is not read at all. Pseudo-files say
  // 0 and are stopped by counting instead.
  if (options_.read_limit != 0 && static_cast<std::uint64_t>(st.st_size) > options_.read_limit) {
    stream->flags |= Stream::kError | Stream::kTooBig;
  }
  return stream;
}

int HostRuntime::findfirst(const std::string& pattern, ffblk* blk, int attrib) {
  const std::size_t cut = pattern_directory_length(pattern);
  std::string file_pattern = pattern.substr(cut);
  std::optional<std::string> dir = host_path(pattern.substr(0, cut));
  std::vector<ffblk::Found> found;
  if (dir && !file_pattern.empty()) found = scan(*dir, file_pattern, attrib);
  return start_search(blk, std::move(found));
}

int HostRuntime::getcurdir(int drive, std::string& dir) {
  if (drive != 0 && drive != 3) return -1;
  std::string cwd = working_dir();
  if (cwd.empty() || cwd[0] != '/') return -1;
  std::size_t start = cwd.find_first_not_of('/');
  cwd = start == std::string::npos ? std::string() : cwd.substr(start);
  while (!cwd.empty() && cwd.back() == '/') cwd.pop_back();
  std::replace(cwd.begin(), cwd.end(), '/', '\\');
  dir = cwd;
  return 0;
}

std::string HostRuntime::screen_text(const std::string& name) const {
  return utf8_to_cp437(name, '?');
}

std::string HostRuntime::console_text(const std::string& cp437) const {
  return console_utf8_ ? cp437_to_utf8(cp437) : cp437;
}

}  // namespace quarmel::platform
