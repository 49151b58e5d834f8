// Pages played as animated GIFs (quarmel-render --animate) without the file
// system: pages a second, and bytes a GIF.

#include <benchmark/benchmark.h>

#include "bench_pages.h"
#include "exporter/export.h"

namespace quarmel::exporter {
namespace {

void animate_pages(benchmark::State& state, const std::vector<std::string>& pages) {
  if (pages.empty()) {
    state.SkipWithError("no pages");
    return;
  }
  Settings settings;
  settings.format = Format::gif;
  settings.animation = FramePlan{static_cast<int>(state.range(0)), 10};
  PageExporter exporter(settings);
  std::vector<std::uint8_t> out;
  std::string error;
  std::size_t i = 0, written = 0;
  for (auto _ : state) {
    exporter.play_bytes(pages[i++ % pages.size()]);
    if (!exporter.encode(out, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    written += out.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["gif_bytes"] =
      benchmark::Counter(static_cast<double>(written) / static_cast<double>(state.iterations()));
}

void BM_AnimateSamples(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  animate_pages(state, pages);
}
BENCHMARK(BM_AnimateSamples)->Arg(1200)->ArgName("bits");

void BM_AnimateCorpus(benchmark::State& state) {
  static const auto pages = bench::corpus_pages();
  animate_pages(state, pages);
}
BENCHMARK(BM_AnimateCorpus)->Arg(1200)->Arg(9600)->ArgName("bits");

}  // namespace
}  // namespace quarmel::exporter
