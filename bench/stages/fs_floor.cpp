// The file system's floor for the exporter: COUNT files of SIZE bytes,
// each written under a temporary name and renamed to its own, a hundred a
// folder. Prints the seconds taken. With `unnamed`, each file is written
// with no name and then linked to its own, as the exporter makes a new
// picture where the system allows it (by its descriptor, or through /proc).
//
//     quarmel_fs_floor DIR COUNT SIZE [unnamed]

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "unnamed") == 0)) {
    std::fprintf(stderr, "usage: quarmel_fs_floor DIR COUNT SIZE [unnamed]\n");
    return 2;
  }
  const bool unnamed = argc == 5;
  const std::string dir = argv[1];
  const long count = std::atol(argv[2]);
  const std::vector<char> bytes(static_cast<std::size_t>(std::atol(argv[3])), 'x');
  const auto start = std::chrono::steady_clock::now();
  if (::mkdir(dir.c_str(), 0777) != 0) return std::perror(dir.c_str()), 1;
  char number[32];
  std::string folder;
  for (long i = 0; i < count; ++i) {
    if (i % 100 == 0) {
      std::snprintf(number, sizeof number, "/d%03ld", i / 100);
      folder = dir + number;
      if (::mkdir(folder.c_str(), 0777) != 0) return std::perror(folder.c_str()), 1;
    }
    std::snprintf(number, sizeof number, "E.P%05ld.png", i);
    const std::string name = folder + "/" + number;
    if (unnamed) {
      const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      if (fd < 0) return std::perror(folder.c_str()), 1;
      char proc[32];
      std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
      if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
          (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0 &&
           ::linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) ||
          ::close(fd) != 0) {
        return std::perror(name.c_str()), 1;
      }
      continue;
    }
    const std::string temporary = folder + "/." + number + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::perror(temporary.c_str()), 1;
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::close(fd) != 0 || ::rename(temporary.c_str(), name.c_str()) != 0) {
      return std::perror(name.c_str()), 1;
    }
  }
  std::printf("%.4f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                            .count());
  return 0;
}
