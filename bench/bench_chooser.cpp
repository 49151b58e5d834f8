// The chooser over a host folder of 100 000 page files: listing it, the
// keys moving through it, and walking it page by page with Space. A call
// of the chooser lists the folder, then takes its keys: the time of one key
// is the difference between the call with 10 000 keys and the call with
// none, divided by 10 000; likewise a step of the walk (the chooser left
// for the page, the page played, the chooser back) is the difference
// between the viewer run with N steps (20, 1 000) and the one with none,
// divided by N.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host_runtime.h"
#include "shell/chooser_list.h"
#include "shell/shell.h"

namespace {

namespace fs = std::filesystem;
namespace platform = quarmel::platform;
namespace key = quarmel::platform::key;

class PageFolder {
 public:
  static constexpr int kPages = 100000;

  PageFolder() {
    char tmpl[] = "/tmp/quarmel_bench_XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    root_ = tmpl;
    for (int i = 0; i < kPages; ++i) {
      std::ofstream(root_ + "/P" + std::to_string(100000 + i) + ".vdt") << "\x0c";
    }
  }
  ~PageFolder() {
    if (!root_.empty()) fs::remove_all(root_);
  }
  std::string mask() const { return "C:" + root_ + "/*.vdt"; }
  bool ok() const { return !root_.empty(); }

 private:
  std::string root_;
};

PageFolder& folder() {
  static PageFolder f;
  return f;
}

void BM_ChooserList100k(benchmark::State& state) {
  if (!folder().ok()) {
    state.SkipWithError("cannot create the folder");
    return;
  }
  platform::Keyboard keyboard;
  platform::HostRuntime rt(keyboard);
  std::size_t count = 0;
  for (auto _ : state) {
    count = quarmel::shell::list_entries(rt, folder().mask()).entries.size();
    benchmark::DoNotOptimize(count);
  }
  state.counters["entries"] = static_cast<double>(count);
}
BENCHMARK(BM_ChooserList100k)->Unit(benchmark::kMillisecond);

// One chooser call with state.range(0) keys, then Escape: End, PgUp, Up,
// Down, Home, PgDn in turn, each of which redraws the window.
void BM_ChooserKeys100k(benchmark::State& state) {
  if (!folder().ok()) {
    state.SkipWithError("cannot create the folder");
    return;
  }
  const int keys = static_cast<int>(state.range(0));
  const int cycle[] = {key::End, key::PgUp, key::Up, key::Down, key::Home, key::PgDn};
  for (auto _ : state) {
    state.PauseTiming();
    platform::KeyScript script;
    for (int i = 0; i < keys; ++i) script.extended(cycle[i % 6]);
    script.keys({key::Escape});
    platform::Keyboard keyboard(std::move(script));
    platform::HostRuntime rt(keyboard);
    quarmel::System sys(rt);
    quarmel::shell::traceecran(sys);
    sys.shell.repnomext = folder().mask();
    state.ResumeTiming();
    benchmark::DoNotOptimize(quarmel::shell::choixfichier(sys));
  }
}
BENCHMARK(BM_ChooserKeys100k)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole viewer on the folder's mask: state.range(0) times Space, each
// after the page before it has played to its end, then Escape.
void BM_ViewerWalk100k(benchmark::State& state) {
  if (!folder().ok()) {
    state.SkipWithError("cannot create the folder");
    return;
  }
  const int steps = static_cast<int>(state.range(0));
  std::string played;
  for (auto _ : state) {
    state.PauseTiming();
    platform::KeyScript script;
    for (int i = 0; i < steps; ++i) script.keys({' '}).pause();
    script.keys({key::Escape});
    platform::Keyboard keyboard(std::move(script));
    platform::HostRuntime rt(keyboard);
    quarmel::System sys(rt);
    std::ostringstream out, err;
    state.ResumeTiming();
    benchmark::DoNotOptimize(quarmel::shell::quarmel_main(sys, {folder().mask()}, out, err));
    played = sys.shell.nom;
  }
  // The walk must have gone as far as it was asked to.
  const std::string last = "P" + std::to_string(100000 + steps - 1) + ".vdt";
  if (steps > 0 && played.find(last) == std::string::npos) {
    state.SkipWithError(("the walk ended on " + played + ", not " + last).c_str());
  }
}
BENCHMARK(BM_ViewerWalk100k)->Arg(0)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
