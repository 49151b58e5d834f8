// Thumbnails as the thumbnailer entry asks for them: a page played, averaged
// down to a file manager's sizes and encoded as an RGB PNG picture. The whole
// process, start to end, is timed by bench/thumbnail-figures.

#include <benchmark/benchmark.h>

#include "bench_export.h"
#include "bench_pages.h"
#include "exporter/export.h"

namespace quarmel::exporter {
namespace {

void BM_ThumbnailSamples(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  Settings settings;
  settings.thumbnail = static_cast<int>(state.range(0));
  bench::export_pages(state, pages, settings, "png_bytes");
}
BENCHMARK(BM_ThumbnailSamples)->Arg(128)->Arg(256)->Arg(512)->Arg(1024)->ArgName("size");

}  // namespace
}  // namespace quarmel::exporter
