// The interpreter alone: pages played on a worker's system, reset between
// pages as the exporter resets it, without any picture.

#include <benchmark/benchmark.h>

#include "bench_pages.h"
#include "exporter/export.h"

namespace quarmel::exporter {
namespace {

void play_pages(benchmark::State& state, const std::vector<std::string>& pages,
                const Settings& settings) {
  if (pages.empty()) {
    state.SkipWithError("no pages");
    return;
  }
  PageExporter exporter(settings);
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    const std::string& page = pages[i++ % pages.size()];
    exporter.play_bytes(page);
    bytes += page.size();
    benchmark::DoNotOptimize(exporter.system().page.curX);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_PlaySamples(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  play_pages(state, pages, Settings{});
}
BENCHMARK(BM_PlaySamples);

void BM_PlayCorpus(benchmark::State& state) {
  static const auto pages = bench::corpus_pages();
  play_pages(state, pages, Settings{});
}
BENCHMARK(BM_PlayCorpus);

// The same pages played on top of each other, as the viewer plays them:
// no reset at all.
void BM_PlaySamplesContinued(benchmark::State& state) {
  static const auto pages = bench::sample_pages();
  Settings s;
  s.continued = true;
  play_pages(state, pages, s);
}
BENCHMARK(BM_PlaySamplesContinued);

// A page of text at one size (0 normal, 1 double height, 2 double width,
// 3 double size), every other letter under an acute accent drawn first.
void BM_PlaySize(benchmark::State& state) {
  const auto size = static_cast<char>(state.range(0));
  std::string page = "\x0c";
  for (int row = 2; row <= 24; row += 2) {
    page += "\x1f";
    page += static_cast<char>(0x40 + row);
    page += "\x41\x1b";
    page += static_cast<char>(0x4C + size);  // normal, tall, wide, double
    for (int i = 0; i < 20; ++i) {
      if (i % 2 == 1) page += "\x19\x42";  // SS2 acute, then the letter over it
      page += static_cast<char>('a' + i % 26);
    }
  }
  const std::vector<std::string> pages{page};
  play_pages(state, pages, Settings{});
}
BENCHMARK(BM_PlaySize)->ArgName("size")->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// A page whose 24 rows are filled, 40 cells each, with letters (0) or with
// mosaics (1), the colour changing every eight cells: what a character
// costs in the common case, one byte a cell.
void BM_PlayFilled(benchmark::State& state) {
  const bool mosaics = state.range(0) == 1;
  std::string page = "\x0c";
  if (mosaics) page += "\x0e";
  for (int cell = 0; cell < 24 * 40; ++cell) {
    if (cell % 8 == 0) {
      page += "\x1b";
      page += static_cast<char>(0x41 + cell / 8 % 7);
    }
    page += static_cast<char>(mosaics ? 0x21 + cell % 63 : 'a' + cell % 26);
  }
  const std::vector<std::string> pages{page};
  play_pages(state, pages, Settings{});
}
BENCHMARK(BM_PlayFilled)->ArgName("mosaics")->Arg(0)->Arg(1);

void BM_PlaySynthetic1MB(benchmark::State& state) {
  static const std::vector<std::string> pages{bench::synthetic_stream(1 << 20)};
  play_pages(state, pages, Settings{});
}
BENCHMARK(BM_PlaySynthetic1MB)->Unit(benchmark::kMillisecond);

// What one page costs to start from: the reset alone, on an empty page.
void BM_ResetOnly(benchmark::State& state) {
  static const std::vector<std::string> pages{std::string()};
  play_pages(state, pages, Settings{});
}
BENCHMARK(BM_ResetOnly);

}  // namespace
}  // namespace quarmel::exporter
