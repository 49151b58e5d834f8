// Directory search on the host over a folder of 100 000 entries: a quarter
// of them page files, the rest other files and some directories.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host_runtime.h"

namespace {

namespace fs = std::filesystem;
using quarmel::platform::ffblk;

// Owns a temporary folder on disk: the constructor fills it and the destructor deletes it with
// everything inside.
class BigFolder {
 public:
  static constexpr int kEntries = 100000;

  BigFolder() {
    char tmpl[] = "/tmp/quarmel_bench_XXXXXX";
    // mkdtemp writes the final name over the X's, so tmpl must be a writable array; on failure
    // root_ stays empty and ok() returns false.
    if (!::mkdtemp(tmpl)) return;
    root_ = tmpl;
    for (int i = 0; i < kEntries; ++i) {
      std::string stem = root_ + "/Page_" + std::to_string(i);
      // Of each eight entries two are .vdt files, one a directory without extension and five .txt
      // files: 25,000, 12,500 and 62,500 in all.
      switch (i % 8) {
        case 0:
        case 1:
          std::ofstream(stem + ".vdt") << "p";
          break;
        case 2:
          fs::create_directory(stem);
          break;
        default:
          std::ofstream(stem + ".txt") << "t";
      }
    }
  }
  ~BigFolder() {
    if (!root_.empty()) fs::remove_all(root_);
  }
  // The folder as the program names it.
  std::string dos_path() const {
    // With root_ "/tmp/q" this gives "C:\tmp\q".
    std::string s = "C:" + root_;
    for (char& c : s)
      if (c == '/') c = '\\';
    return s;
  }
  bool ok() const { return !root_.empty(); }

 private:
  std::string root_;
};

// Built on the first call and shared by the benchmarks, so the entries are created once, before
// any timed loop, and removed at program exit.
BigFolder& folder() {
  static BigFolder f;
  return f;
}

void search(benchmark::State& state, const std::string& name, int attrib) {
  if (!folder().ok()) {
    state.SkipWithError("cannot create the folder");
    return;
  }
  quarmel::platform::Keyboard keyboard;
  quarmel::platform::HostRuntime rt(keyboard);
  std::string pattern = folder().dos_path() + "\\" + name;
  std::size_t count = 0;
  for (auto _ : state) {
    ffblk blk;
    // Restarted for each pass, so "found" reports the matches of one search, not their sum.
    count = 0;
    for (int r = rt.findfirst(pattern, &blk, attrib); r == 0; r = rt.findnext(&blk)) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.counters["found"] = static_cast<double>(count);
}

void BM_FindPageFiles(benchmark::State& state) { search(state, "*.vdt", 0); }
void BM_FindDirectories(benchmark::State& state) {
  // Only the directories were made without an extension, which the DOS pattern "*." asks for.
  search(state, "*.", quarmel::platform::FA_DIREC);
}
void BM_FindEverything(benchmark::State& state) {
  search(state, "*.*", quarmel::platform::FA_DIREC);
}

BENCHMARK(BM_FindPageFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDirectories)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindEverything)->Unit(benchmark::kMillisecond);

}  // namespace
