// What ends a page stream of the host runtime besides its end: the read
// limit the exporter sets, and a stop signal while a read waits. And what
// is never opened at all: a FIFO, looked at before any open.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/host_runtime.h"
#include "platform/interrupt.h"

namespace quarmel::platform {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("quarmel-limits-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const std::string& name, std::size_t size) const {
    const std::string p = (path_ / name).string();
    std::ofstream(p, std::ios::binary) << std::string(size, 'a');
    return p;
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Reads `stream` to its end; the number of bytes it gave.
std::size_t drain(Stream& stream) {
  std::size_t n = 0;
  while (stream.fgetc() != -1) ++n;
  return n;
}

TEST(HostStreamLimits, AFileOverTheReadLimitFailsAsTooBig) {
  const TempDir dir;
  Keyboard keyboard;
  constexpr std::uint64_t kLimit = 40000;  // more than two buffers
  HostRuntime limited(keyboard, HostOptions{.read_limit = kLimit});
  HostRuntime unlimited(keyboard);
  struct Case {
    std::size_t size;
    bool too_big;
  };
  for (const Case c : {Case{0, false}, Case{kLimit, false}, Case{kLimit + 1, true},
                       Case{3 * kLimit, true}}) {
    SCOPED_TRACE(c.size);
    const std::string path = dir.file("page" + std::to_string(c.size), c.size);
    auto stream = limited.fopen(path, "rb");
    ASSERT_NE(stream, nullptr);
    const std::size_t read = drain(*stream);
    EXPECT_EQ((stream->flags & Stream::kTooBig) != 0, c.too_big);
    EXPECT_EQ(stream->error(), c.too_big);
    if (!c.too_big) {
      EXPECT_EQ(read, c.size);
    }
    EXPECT_LE(read, kLimit);
    auto whole = unlimited.fopen(path, "rb");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(drain(*whole), c.size) << "no limit: any size is read";
    EXPECT_FALSE(whole->error());
  }
}

// The size looked at when the file is opened tells where its end is
// only while the file keeps it: one that grew or shrank before it was
// read is read to its end as it is then, across the 16 KiB reads too.
TEST(HostStreamLimits, AFileIsReadToItsEndAsItIsWhenRead) {
  const TempDir dir;
  Keyboard keyboard;
  HostRuntime runtime(keyboard);
  struct Case {
    std::size_t at_open, at_read;
  };
  for (const Case c : {Case{800, 800}, Case{800, 1600}, Case{800, 300}, Case{16384, 16384},
                       Case{16384, 16385}, Case{16383, 16384}, Case{16385, 16385},
                       Case{40000, 40000}, Case{40000, 50000}, Case{0, 100}}) {
    SCOPED_TRACE(std::to_string(c.at_open) + " then " + std::to_string(c.at_read));
    const std::string path = dir.file("page", c.at_open);
    auto stream = runtime.fopen(path, "rb");
    ASSERT_NE(stream, nullptr);
    std::string bytes(c.at_read, 'b');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
    fs::resize_file(path, c.at_read);
    std::string read;
    for (int b = stream->fgetc(); b != -1; b = stream->fgetc()) read.push_back(static_cast<char>(b));
    EXPECT_EQ(read, bytes);
    EXPECT_TRUE(stream->eof());
    EXPECT_FALSE(stream->error());
    EXPECT_EQ(stream->fgetc(), -1) << "the end stays the end";
  }
}

// A pseudo-file that says it is empty and never ends is stopped by
// counting, with whole buffers (it takes only reads of whole records).
TEST(HostStreamLimits, AnEndlessPseudoFileStopsAtTheLimit) {
  if (!fs::exists("/proc/self/pagemap")) GTEST_SKIP() << "no /proc";
  Keyboard keyboard;
  HostRuntime limited(keyboard, HostOptions{.read_limit = 1 << 20});
  auto stream = limited.fopen("/proc/self/pagemap", "rb");
  ASSERT_NE(stream, nullptr);
  EXPECT_LE(drain(*stream), 1u << 20);
  EXPECT_NE(stream->flags & Stream::kTooBig, 0);
}

// A FIFO with a writer waiting on it: any open, even a non-blocking one
// for reading, would let the writer through.
TEST(HostStreamLimits, AFifoIsNeverOpened) {
  const TempDir dir;
  const std::string fifo = dir / "pipe.vdt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::atomic<bool> releasing{false}, opened_early{false};
  std::thread writer([&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    opened_early = !releasing;
    if (fd >= 0) ::close(fd);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the writer waits by now
  Keyboard keyboard;
  HostRuntime runtime(keyboard);
  EXPECT_EQ(runtime.fopen(fifo, "rb"), nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a woken writer has run by now
  releasing = true;
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  writer.join();
  ::close(reader);
  EXPECT_FALSE(opened_early);
}

// With the stop handler installed, a read that waits (here on a pipe
// nobody writes to) returns at the signal instead of being made again.
TEST(HostStreamLimits, AStopSignalEndsAReadThatWaits) {
  install_interrupt_handler();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::atomic<int> result{0}, error{0};
  std::atomic<bool> reading{false};
  std::thread reader([&] {
    char c;
    reading = true;
    result = static_cast<int>(::read(fds[0], &c, 1));
    error = errno;
  });
  while (!reading) std::this_thread::yield();
  // Sent until the read has returned: a signal that came just before the
  // read started would find nothing to cut short.
  for (int i = 0; i < 500 && result == 0; ++i) {
    ::pthread_kill(reader.native_handle(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (result == 0) {
    const char c = 0;
    ASSERT_EQ(::write(fds[1], &c, 1), 1);  // lets the thread end before failing
  }
  reader.join();
  EXPECT_EQ(result, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_TRUE(interrupted());
  EXPECT_EQ(interrupt_signal(), SIGTERM);
  EXPECT_STREQ(interrupt_signal_name(), "SIGTERM");
  EXPECT_EQ(interrupt_exit_status(), 128 + SIGTERM);
  clear_interrupt();
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace quarmel::platform
