#pragma once
// Pages played and encoded by one exporter, in turn, without the file
// system: pages and input bytes a second, and the output's mean size under
// the counter `size_counter`.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "exporter/export.h"

namespace quarmel::bench {

inline void export_pages(benchmark::State& state, const std::vector<std::string>& pages,
                         const exporter::Settings& settings, const char* size_counter) {
  if (pages.empty()) {
    state.SkipWithError("no pages");
    return;
  }
  exporter::PageExporter exporter(settings);
  std::vector<std::uint8_t> out;
  std::string error;
  std::size_t i = 0, bytes = 0, written = 0;
  for (auto _ : state) {
    const std::string& page = pages[i++ % pages.size()];
    exporter.play_bytes(page);
    if (!exporter.encode(out, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    bytes += page.size();
    written += out.size();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters[size_counter] =
      benchmark::Counter(static_cast<double>(written) / static_cast<double>(state.iterations()));
}

}  // namespace quarmel::bench
