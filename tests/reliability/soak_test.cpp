// A long run in one process: generated pages, whole and damaged, played
// one after another on one system as the exporter's --continue plays them,
// every hundredth one encoded as a picture. Memory stays flat (looked at
// outside sanitizer builds, whose quarantine holds freed memory), and
// every register keeps a value of its range. QUARMEL_SOAK_PAGES sets the count
// (2 000 by default; the figures in docs/reliability.md are for 100 000).

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "exporter/export.h"
#include "support.h"

namespace quarmel::reliability {
namespace {

bool colour(int c) { return c >= 0 && c <= 15; }

TEST(Soak, ManyGeneratedPagesOnOneSystemKeepMemoryFlat) {
  const long pages = env_number("QUARMEL_SOAK_PAGES", 2000);
  exporter::Settings settings;
  settings.continued = true;
  exporter::PageExporter exporter(settings);
  std::mt19937 rng(20261222);
  std::vector<std::uint8_t> png;
  std::string error;
  long warm_rss = 0;
  std::size_t bytes = 0, pictures = 0;
  for (long i = 0; i < pages; ++i) {
    const std::string page = random_page(rng);
    bytes += page.size();
    exporter.play_bytes(page);
    const page::Page& p = exporter.system().page;
    ASSERT_TRUE(colour(p.coulcar) && colour(p.coulfon) && p.mode >= 0 && p.mode <= 2)
        << "page " << i;
    if (i % 100 == 0) {
      ASSERT_TRUE(exporter.encode(png, error)) << error;
      ++pictures;
    }
    // Memory is measured once the buffers have reached their size.
    if (i == std::min(pages - 1, 200L)) warm_rss = own_rss_kb();
  }
  const long end_rss = own_rss_kb();
  if (!sanitized()) {
    EXPECT_LT(end_rss, warm_rss + 4 * 1024) << "from " << warm_rss << " kB to " << end_rss << " kB";
  }
  std::printf("[ figures  ] %ld pages (%zu bytes, %zu pictures), resident %ld kB after 200, "
              "%ld kB at the end, peak %ld kB\n",
              pages, bytes, pictures, warm_rss, end_rss, own_max_rss_kb());
}

}  // namespace
}  // namespace quarmel::reliability
