#include "platform/file_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/keyboard.h"

namespace quarmel::platform {

namespace {

std::string reason(int errnum) { return std::generic_category().message(errnum); }

// Opens `path` for writing without creating or truncating it, the open
// made again when a signal other than a stop signal cut it short (a FIFO
// waits in its open until a reader comes).
int open_existing_for_writing(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR && !interrupted());
  return fd;
}

bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR && !interrupted()) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::string file_head(const std::string& path, std::size_t count) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::string head(count, '\0');
  ssize_t n = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, head.data(), count);
  ::close(fd);
  head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return head;
}

OutputKind output_kind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return OutputKind::missing;
  if (S_ISREG(st.st_mode)) return OutputKind::regular;
  if (S_ISDIR(st.st_mode)) return OutputKind::directory;
  return OutputKind::other;
}

NameKind name_kind(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return NameKind::missing;
  if (S_ISREG(st.st_mode)) return NameKind::regular;
  if (S_ISDIR(st.st_mode)) return NameKind::directory;
  if (S_ISLNK(st.st_mode)) return NameKind::link;
  return NameKind::other;
}

bool write_and_rename(const std::string& temporary, const std::string& target,
                      const std::vector<std::uint8_t>& bytes, std::string& error, bool& taken) {
  taken = false;
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    taken = errno == EEXIST;
    error = reason(errno);
    return false;
  }
  errno = 0;
  bool ok = write_all(fd, bytes);
  int why = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  // Renaming over a directory fails, and so the directory is left alone.
  if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  if (ok) why = errno;
  ::unlink(temporary.c_str());
  error = why == EINTR ? std::string("interrupted")
          : why != 0   ? reason(why)
                       : std::string("write failed");
  return false;
}

NewFile write_new(const std::string& target, const std::vector<std::uint8_t>& bytes,
                  NewFileWays& ways, std::string& error) {
#ifdef O_TMPFILE
  if (!ways.unnamed) return NewFile::unsupported;
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".")
                          : slash == 0               ? std::string("/")
                                                     : target.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // Whatever kept the file from being made here, the temporary name's way
  // meets it again and says why.
  if (fd < 0) {
    // Only a file system without such files turns them down for good.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) ways.unnamed = false;
    return NewFile::unsupported;
  }
  errno = 0;
  if (!write_all(fd, bytes)) {
    const int why = errno;
    ::close(fd);  // the file had no name: nothing is left
    error = why == EINTR ? std::string("interrupted")
            : why != 0   ? reason(why)
                         : std::string("write failed");
    return NewFile::failed;
  }
  // The file is named by its descriptor where the system lets a program
  // name its own unnamed files so, else through the descriptor's entry in
  // /proc, which needs no privilege.
  int named = -1;
  if (ways.by_descriptor) {
    named = ::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH);
    if (named != 0 && (errno == EPERM || errno == ENOENT || errno == EINVAL)) {
      ways.by_descriptor = false;
    }
  }
  if (named != 0 && !ways.by_descriptor) {
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    named = ::linkat(AT_FDCWD, proc, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
  }
  if (named != 0) {
    const int why = errno;
    ::close(fd);
    if (why == EEXIST) return NewFile::taken;
    ways.unnamed = false;
    return NewFile::unsupported;
  }
  if (::close(fd) != 0) {
    error = reason(errno);
    ::unlink(target.c_str());
    return NewFile::failed;
  }
  return NewFile::made;
#else
  (void)target, (void)bytes, (void)error;
  ways.unnamed = false;
  return NewFile::unsupported;
#endif
}

bool write_into(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error) {
  const int fd = open_existing_for_writing(path);
  if (fd < 0) {
    error = errno == EINTR ? std::string("interrupted") : reason(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode)) {
    // It became a regular file since it was looked at: writing over its
    // start would leave the rest of its old bytes behind.
    ::close(fd);
    error = "it changed into a regular file";
    return false;
  }
  const bool written = write_all(fd, bytes);
  const int saved = errno;
  if (::close(fd) != 0 && written) {
    error = reason(errno);
    return false;
  }
  if (!written) error = saved == EINTR ? std::string("interrupted") : reason(saved);
  return written;
}

}  // namespace quarmel::platform
