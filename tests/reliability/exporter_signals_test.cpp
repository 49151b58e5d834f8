// The real binaries stopped from outside and starved: SIGINT, SIGTERM and
// SIGHUP at several points of a batch of a few thousand pages leave no
// temporary file, in the output tree or in the input tree, and end with
// the summary and the signal's status; a signal ends a call that waits; a
// reader of the messages that goes away stops nothing; threads that cannot
// be started are done without; closed standard descriptors are /dev/null
// from the start, in both programs.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace quarmel::reliability {
namespace {

std::size_t count_files(const fs::path& root, const std::string& extension) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != decltype(it){};
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == extension) ++n;
  }
  return n;
}

// A folder of `n` pages in ten subfolders.
std::string make_pages(const Scratch& s, const std::string& name, int n) {
  const std::string dir = s.folder(name);
  for (int i = 0; i < n; ++i) {
    s.file(name + "/d" + std::to_string(i % 10) + "/p" + std::to_string(i) + ".vdt",
           sample_page(i));
  }
  return dir;
}

// The pages below `root` with their bytes (pictures left out).
std::map<std::string, std::string> pages_below(const fs::path& root) {
  std::map<std::string, std::string> pages;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != decltype(it){};
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() != ".png") {
      pages[fs::relative(it->path(), root).string()] = slurp(it->path());
    }
  }
  return pages;
}

// Waits until `ready` or `seconds` pass.
bool wait_for(const std::function<bool()>& ready, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

struct Stop {
  int signal;
  const char* name;
};
constexpr Stop kStops[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// Each signal at several points of a run of 3 000 pages (at once, and at
// a tenth to nine tenths of a whole run's time), with -o and without: every run that the signal stopped leaves no temporary file,
// says how many pages were not done before its summary and ends with
// 128 + the signal; every picture there is whole.
TEST(ExporterSignals, AStopSignalLeavesNoTemporaryFileAndTheSummary) {
  const int pages = short_runs() ? 600 : 3000;
  const Scratch s;
  const std::string in = make_pages(s, "in", pages);
  const auto inputs = pages_below(in);
  // The points: at once, and at fractions of a whole run's time.
  const RunResult whole = run(exporter_binary(), {"-q", "-j", "8", "-o", s / "whole", in});
  ASSERT_EQ(whole.status, 0) << whole.err;
  fs::remove_all(s / "whole");
  std::vector<int> delays_ms = {0};
  for (const double f : {0.1, 0.3, 0.5, 0.7, 0.9}) {
    delays_ms.push_back(static_cast<int>(whole.seconds * 1000 * f));
  }
  int runs = 0, stopped_in_all = 0;
  for (const bool with_output : {true, false}) {
    for (const Stop& stop : kStops) {
      int stopped = 0;
      for (const int delay : delays_ms) {
        SCOPED_TRACE(std::string(stop.name) + " after " + std::to_string(delay) + " ms" +
                     (with_output ? ", -o" : ", beside the pages"));
        const std::string out = s / "out";
        std::vector<std::string> args = {"-j", "8"};
        if (with_output) args.insert(args.end(), {"-o", out});
        args.push_back(in);
        Child child(exporter_binary(), args, {.seconds = 120});
        // Once it runs, as the first pictures come.
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(child.pid(), stop.signal);
        const RunResult r = child.wait();
        ASSERT_FALSE(r.timed_out);
        ++runs;
        const fs::path written_in = with_output ? fs::path(out) : fs::path(in);
        EXPECT_EQ(hidden_below(written_in), std::vector<std::string>{}) << r.err;
        const std::size_t pictures = count_files(written_in, ".png");
        if (with_output) {
          fs::remove_all(out);
        } else {
          for (int i = 0; i < pages; ++i) {
            fs::remove(s / ("in/d" + std::to_string(i % 10) + "/p" + std::to_string(i) +
                            ".vdt.png"));
          }
        }
        if (r.signal == stop.signal) continue;  // before the handler was there
        ASSERT_EQ(r.signal, 0);
        if (r.status == 0) continue;  // done before the signal came
        ++stopped;
        EXPECT_EQ(r.status, 128 + stop.signal) << r.err;
        const std::vector<std::string> lines = lines_of(r.err);
        ASSERT_GE(lines.size(), 2u) << r.err;
        EXPECT_EQ(lines[lines.size() - 2].rfind(std::string("quarmel-render: stopped by ") +
                                                    stop.name + ", ",
                                                0),
                  0u)
            << r.err;
        EXPECT_NE(lines.back().find(" written, 0 failed, "), std::string::npos) << r.err;
        const std::size_t written = std::stoul(lines.back().substr(16));
        EXPECT_EQ(pictures, written) << "every picture said written is there, and no other";
      }
      EXPECT_GT(stopped, 0) << stop.name << ": no run was stopped halfway";
      stopped_in_all += stopped;
      EXPECT_EQ(pages_below(in), inputs) << "the pages were changed";
    }
  }
  std::printf("[ figures  ] %d of %d runs of %d pages stopped halfway, no temporary file left\n",
              stopped_in_all, runs, pages);
}

// A write that waits (a FIFO nobody reads) ends at the signal: no
// picture, the FIFO left as it is, the signal's status.
TEST(ExporterSignals, ASignalEndsAWriteThatWaits) {
  const Scratch s;
  const std::string page = s.file("page.vdt", sample_page(1));
  const std::string fifo = s / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  Child child(exporter_binary(), {"-o", fifo, page}, {.seconds = 20});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(child.running()) << "it waits for a reader";
  ::kill(child.pid(), SIGTERM);
  const RunResult r = child.wait();
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
  EXPECT_NE(r.err.find("stopped by SIGTERM, 1 of 1 pages not done"), std::string::npos) << r.err;
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(names_in(s.path()), (std::vector<std::string>{"fifo.png", "page.vdt"}));
}

// `quarmel-render ... 2>&1 | head -1` with failing pages: the batch goes
// on to its end once the reader is gone, and its status says pages failed.
TEST(ExporterSignals, AReaderOfTheMessagesThatGoesAwayStopsNothing) {
  const Scratch s;
  const std::string in = s.folder("in");
  constexpr int kPages = 100;
  for (int i = 0; i < kPages; ++i) {
    s.file("in/p" + std::to_string(i) + ".vdt", sample_page(i));
    fs::create_symlink("/proc/self/mem", s / ("in/p" + std::to_string(i) + "-bad.vdt"));
  }
  const std::string script = "'" + exporter_binary() + "' -j 2 -o '" + (s / "out") + "' '" + in +
                             "' 2>&1 | head -1; echo \"status ${PIPESTATUS[0]}\" >&2";
  const RunResult r = run("/bin/bash", {"-c", script});
  EXPECT_EQ(lines_of(r.out).size(), 1u) << r.out;
  EXPECT_EQ(r.err, "status 1\n");
  EXPECT_EQ(count_files(s / "out", ".png"), static_cast<std::size_t>(kPages));
}

// Threads that cannot be started, every thread's stack being more than the
// address space may hold: with -j 1024 the pages are all done by the
// threads that did start, or by the calling thread when none did.
TEST(ExporterSignals, ThreadsThatCannotStartAreDoneWithout) {
  if (sanitized()) GTEST_SKIP() << "a sanitizer needs more address space than is given here";
  const Scratch s;
  const std::string in = make_pages(s, "in", 1200);
  const rlim_t MiB = 1 << 20;
  struct Starve {
    const char* name;
    rlim_t stack;
  };
  const Starve starves[] = {{"none starts", 2048 * MiB}, {"a few start", 200 * MiB}};
  for (const Starve& starve : starves) {
    SCOPED_TRACE(starve.name);
    const RunResult r = run(exporter_binary(), {"-j", "1024", "-o", s / "out", in},
                            {.limits = {{RLIMIT_STACK, starve.stack}, {RLIMIT_AS, 1024 * MiB}}});
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(count_files(s / "out", ".png"), 1200u);
    fs::remove_all(s / "out");
  }
}

// The /dev/null each closed standard descriptor is opened on, as the
// running program shows it; the program then ends at SIGTERM.
void expect_null_descriptors(const std::string& program, const std::vector<std::string>& args,
                             const RunOptions& options, int status) {
  Child child(program, args, options);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (!child.running()) GTEST_SKIP() << program << " does not wait here (no window backend?)";
  const std::string fds = "/proc/" + std::to_string(child.pid()) + "/fd/";
  const auto target = [&](int fd) {
    std::error_code ec;
    return fs::read_symlink(fds + std::to_string(fd), ec).string();
  };
  EXPECT_TRUE(wait_for([&] { return target(0) == "/dev/null" && target(1) == "/dev/null" &&
                                    target(2) == "/dev/null"; },
                       10))
      << target(0) << " " << target(1) << " " << target(2);
  ::kill(child.pid(), SIGTERM);
  const RunResult r = child.wait();
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, status);
}

TEST(ExporterSignals, ClosedStandardDescriptorsAreNullFromTheStart) {
  const Scratch s;
  const std::string page = s.file("page.vdt", sample_page(1));
  const std::string fifo = s / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // The exporter waits to write into a FIFO nobody reads.
  expect_null_descriptors(exporter_binary(), {"-o", fifo, page}, {.closed = {0, 1, 2}},
                          128 + SIGTERM);
  // The viewer waits in its chooser on an offscreen window, and leaves as
  // on Escape.
  if (!fs::exists(viewer_binary())) return;
  RunOptions viewer{.cwd = s.path().string(), .closed = {0, 1, 2}};
  viewer.set["SDL_VIDEODRIVER"] = "offscreen";
  // The libraries SDL loads keep a few allocations to the end, which a
  // sanitizer build's leak check would count against the viewer.
  viewer.set["ASAN_OPTIONS"] = "detect_leaks=0";
  expect_null_descriptors(viewer_binary(), {}, viewer, 0);
}

}  // namespace
}  // namespace quarmel::reliability
