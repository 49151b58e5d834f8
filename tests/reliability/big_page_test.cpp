// Pages far bigger than any real one: the exporter, its size limit raised,
// plays them to their end with its memory as flat as for a page of a few
// bytes, and the viewer
// stops one at the first key. 200 MB in the normal build; 20 MB under a
// sanitizer or with QUARMEL_SHORT=1.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support.h"
#include "viewer_support.h"

namespace quarmel::reliability {
namespace {

constexpr std::size_t kBlock = 4096;

std::size_t big_size() { return (short_runs() ? 20u : 200u) << 20; }

// A block of a page: a clear, a line of text and mosaics, then bytes the
// interpreter reads and ignores (NUL and bytes from 0x80 up), so that most
// of the time goes to reading.
std::string sparse_block() {
  std::string b = "\x0c\x1f\x41\x41\x1b\x41" "Big page \x0e\x1b\x54";
  for (int c = 0x21; c < 0x40; ++c) b += static_cast<char>(c);
  b += "\x0f";
  while (b.size() < kBlock) b += std::string("\x00\x80\xfe\x9b", 4);
  b.resize(kBlock);
  return b;
}

std::string write_repeated(const Scratch& s, const std::string& name, const std::string& block,
                           std::size_t size) {
  const std::string path = s / name;
  std::ofstream out(path, std::ios::binary);
  for (std::size_t written = 0; written < size; written += block.size()) out << block;
  return path;
}

TEST(BigPages, TheExporterPlaysAHugePageToItsEndWithFlatMemory) {
  const Scratch s;
  const std::string small = s.file("small.vdt", sample_page(1));
  const std::string big = write_repeated(s, "big.vdt", sparse_block(), big_size());
  const RunResult base = run(exporter_binary(), {"-q", "-o", s / "small.png", small});
  ASSERT_EQ(base.status, 0) << base.err;
  const RunResult r = run(exporter_binary(),
                          {"-q", "--max-size", std::to_string(big_size()), "-o", s / "big.png", big},
                          {.seconds = 120});
  ASSERT_FALSE(r.timed_out) << r.seconds << " s";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(slurp(s / "big.png").empty());
  // The whole file is never held: a few MB more at most than for a page of
  // a few hundred bytes (pages are read through a small buffer).
  EXPECT_LT(r.max_rss_kb, base.max_rss_kb + 8 * 1024)
      << "peak " << r.max_rss_kb << " kB against " << base.max_rss_kb << " kB";
  std::printf("[ figures  ] %zu MB page played in %.1f s, peak %ld kB (small page: %ld kB)\n",
              big_size() >> 20, r.seconds, r.max_rss_kb, base.max_rss_kb);
}

// Half a megabyte of pages with something drawn on every byte.
TEST(BigPages, TheExporterPlaysHalfAMegabyteOfDensePages) {
  const Scratch s;
  std::string block;
  for (int i = 0; block.size() < 512 * 1024; ++i) block += sample_page(i);
  const std::string path = s.file("dense.vdt", block);
  const RunResult r = run(exporter_binary(), {"-q", "-o", s / "dense.png", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(slurp(s / "dense.png").empty());
}

// In the viewer a key stops the playback at once: only the first part of
// the file is ever read, and the key, still waiting, ends the program.
TEST(BigPages, TheViewerStopsAHugePageAtAKey) {
  const Scratch s;
  const std::string big = write_repeated(s, "big.vdt", sparse_block(), big_size());
  HandDisplay display;
  display.on_poll = [&](std::deque<std::uint8_t>& keys) {
    if (display.polls == 2000) keys.push_back(' ');
  };
  display.on_idle = [&](std::deque<std::uint8_t>&) { display.quit = true; };
  Viewer v(display, s.path().string());
  const long long read_before = own_bytes_read();
  const long rss_before = own_rss_kb();
  EXPECT_EQ(v.run({big}, 60), 0);
  const long long read = own_bytes_read() - read_before;
  EXPECT_TRUE(v.path_box_shows("C:" + big));
  EXPECT_EQ(display.polls, 2000);  // no poll once the key waits
  EXPECT_EQ(display.idles, 0) << "the final wait found the key waiting";
  if (read_before > 0) {
    EXPECT_LT(read, static_cast<long long>(big_size() / 10)) << read << " bytes read";
  }
  EXPECT_LT(own_rss_kb(), rss_before + 8 * 1024);
  std::printf("[ figures  ] the viewer stopped a %zu MB page after reading %lld bytes\n",
              big_size() >> 20, read);
}

}  // namespace
}  // namespace quarmel::reliability
