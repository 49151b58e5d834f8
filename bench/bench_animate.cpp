// Pages played as animated GIFs (quarmel-render --animate) without the file
// system: pages a second, and bytes a GIF.

#include <benchmark/benchmark.h>

#include "bench_export.h"
#include "bench_pages.h"
#include "exporter/export.h"

namespace quarmel::exporter {
namespace {

void animate_pages(benchmark::State& state, const std::vector<std::string>& pages) {
  Settings settings;
  settings.format = Format::gif;
  settings.animation = FramePlan{static_cast<int>(state.range(0)), 10};
  bench::export_pages(state, pages, settings, "gif_bytes");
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
