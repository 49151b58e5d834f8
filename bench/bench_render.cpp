// Pages played and written as PNG pictures, as quarmel-render does for each
// page (without the file system): the figures that matter for a batch.

#include <benchmark/benchmark.h>

#include "bench_export.h"
#include "bench_pages.h"
#include "exporter/export.h"
#include "render/page_rect.h"

namespace quarmel::exporter {
namespace {

void export_pages(benchmark::State& state, const std::vector<std::string>& pages,
                  const Settings& settings) {
  bench::export_pages(state, pages, settings, "png_bytes");
}

Settings with(Area area, int scale, Format format = Format::png) {
  Settings s;
  s.area = area;
  s.scale = scale;
  s.format = format;
  return s;
}

void BM_ExportSamples(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  export_pages(state, pages, with(Area::page, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ExportSamples)->Arg(1)->Arg(2)->ArgName("scale");

void BM_ExportCorpus(benchmark::State& state) {
  static const auto pages = bench::corpus_pages();
  export_pages(state, pages, with(Area::page, 1));
}
BENCHMARK(BM_ExportCorpus);

// Playing alone, with the reset before each page: no encoder.
void BM_ExportPlayCorpus(benchmark::State& state) {
  static const auto pages = bench::corpus_pages();
  if (pages.empty()) {
    state.SkipWithError("no pages");
    return;
  }
  PageExporter exporter(with(Area::page, 1));
  std::size_t i = 0;
  for (auto _ : state) exporter.play_bytes(pages[i++ % pages.size()]);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ExportPlayCorpus);

void BM_ExportSamplesScreen(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  export_pages(state, pages, with(Area::screen, 1));
}
BENCHMARK(BM_ExportSamplesScreen);

void BM_ExportSamplesJson(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  export_pages(state, pages, with(Area::page, 1, Format::json));
}
BENCHMARK(BM_ExportSamplesJson);

void BM_ExportSynthetic1MB(benchmark::State& state) {
  static const std::vector<std::string> pages{bench::synthetic_stream(1 << 20)};
  export_pages(state, pages, with(Area::page, 1));
}
BENCHMARK(BM_ExportSynthetic1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quarmel::exporter

namespace quarmel::exporter {
namespace {

// The encoder alone on the picture of each sample, by deflater, level and
// (for zlib) strategy: what the exporter's settings were chosen from.
void BM_PngEncodeSamples(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  std::vector<std::unique_ptr<PageExporter>> shown;
  for (const auto& page : pages) {
    shown.push_back(std::make_unique<PageExporter>(Settings{}));
    shown.back()->play_bytes(page);
  }
  platform::PngOptions options;
  options.compression = static_cast<int>(state.range(0));
  options.strategy = static_cast<int>(state.range(1));
  options.deflater = static_cast<platform::PngDeflater>(state.range(2));
  platform::PngEncoder encoder;
  std::vector<std::uint8_t> out;
  std::string error;
  std::size_t i = 0, written = 0;
  for (auto _ : state) {
    const System& sys = shown[i++ % shown.size()]->system();
    encoder.encode(sys.graphics.framebuffer(), sys.graphics.palette_state(),
                   render::kPageAreaRect, options, out, error);
    written += out.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["png_bytes"] =
      benchmark::Counter(static_cast<double>(written) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PngEncodeSamples)
    ->ArgNames({"level", "strategy", "zlib"})
    ->Args({1, 0, 0})  // the encoder's defaults, which the exporter uses
    ->Args({6, 0, 0})
    ->Args({1, 0, 1})  // libpng and zlib
    ->Args({1, 3, 1})
    ->Args({1, 4, 1})
    ->Args({6, 0, 1})
    ->Args({0, 0, 1});

}  // namespace
}  // namespace quarmel::exporter
