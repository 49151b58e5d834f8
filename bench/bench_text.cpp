// Pages played and told as text or for the terminal, against the same
// pages played and written as PNG pictures: an archive to text must be as
// fast as to pictures or faster.

#include <benchmark/benchmark.h>

#include "bench_export.h"
#include "bench_pages.h"
#include "exporter/export.h"

namespace quarmel::exporter {
namespace {

void export_as(benchmark::State& state, const std::vector<std::string>& pages, Format format) {
  Settings settings;
  settings.format = format;
  bench::export_pages(state, pages, settings, "out_bytes");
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
