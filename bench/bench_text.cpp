// Pages played and told as text or for the terminal, against the same
// pages played and written as PNG pictures: an archive to text must be as
// fast as to pictures or faster.

#include <benchmark/benchmark.h>

#include "bench_pages.h"
#include "exporter/export.h"

namespace quarmel::exporter {
namespace {

void export_as(benchmark::State& state, const std::vector<std::string>& pages, Format format) {
  if (pages.empty()) {
    state.SkipWithError("no pages");
    return;
  }
  Settings settings;
  settings.format = format;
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
  state.counters["out_bytes"] =
      benchmark::Counter(static_cast<double>(written) / static_cast<double>(state.iterations()));
}

// 0 PNG, 1 text, 2 ANSI.
Format format_of(const benchmark::State& state) {
  constexpr Format kFormats[] = {Format::png, Format::text, Format::ansi};
  return kFormats[state.range(0)];
}

void BM_TextExportCorpus(benchmark::State& state) {
  static const auto pages = bench::corpus_pages();
  export_as(state, pages, format_of(state));
}
BENCHMARK(BM_TextExportCorpus)->ArgName("png_text_ansi")->Arg(0)->Arg(1)->Arg(2);

void BM_TextExportSamples(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  export_as(state, pages, format_of(state));
}
BENCHMARK(BM_TextExportSamples)->ArgName("png_text_ansi")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
}  // namespace quarmel::exporter
