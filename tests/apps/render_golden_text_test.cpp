// The text and the terminal version of the sample pages, compared line by
// line with the stored ones in data/. A mismatch writes the text made now
// into the build directory and names the first line that differs. After a
// change that is meant to alter them, regenerate them on purpose, with the
// pictures:
//
//   QUARMEL_REGENERATE_GOLDEN=1 ctest --test-dir BUILD -R RenderGolden

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/render_support.h"
#include "exporter/export.h"

namespace quarmel::exporter {
namespace {

namespace fs = std::filesystem;

struct GoldenText {
  const char* sample;  // in samples/
  const char* stored;  // in tests/apps/data/
  Format format;
  bool grey;
};

constexpr GoldenText kGoldens[] = {
    {"colours.vdt", "colours.vdt.txt", Format::text, false},
    {"sizes.vdt", "sizes.vdt.txt", Format::text, false},
    {"mosaics.vdt", "mosaics.vdt.txt", Format::text, false},
    {"accents.vdt", "accents.vdt.txt", Format::text, false},
    {"drcs.vdt", "drcs.vdt.txt", Format::text, false},
    {"editing.vdt", "editing.vdt.txt", Format::text, false},
    {"showcase.vdt", "showcase.vdt.txt", Format::text, false},
    {"colours.vdt", "colours.vdt.ans", Format::ansi, false},
    {"sizes.vdt", "sizes.vdt.ans", Format::ansi, false},
    {"drcs.vdt", "drcs.vdt.ans", Format::ansi, false},
    {"showcase.vdt", "showcase.vdt.ans", Format::ansi, false},
    {"showcase.vdt", "showcase.vdt.grey.ans", Format::ansi, true},
};

// The first line where the two differ, or empty when they are the same.
std::string first_difference(const std::string& want, const std::string& got) {
  std::size_t line = 1, at = 0;
  for (; at < want.size() && at < got.size() && want[at] == got[at]; ++at) {
    if (want[at] == '\n') ++line;
  }
  if (at == want.size() && at == got.size()) return {};
  return "line " + std::to_string(line) + " differs";
}

TEST(RenderGolden, SampleTextsAreTheStoredOnes) {
  const fs::path samples = fs::path(testing::source_dir()) / "samples";
  for (const GoldenText& g : kGoldens) {
    SCOPED_TRACE(g.stored);
    Settings settings;
    settings.format = g.format;
    settings.grey = g.grey;
    PageExporter exporter(settings);
    std::string error;
    ASSERT_TRUE(exporter.play_file((samples / g.sample).string(), error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(exporter.encode(bytes, error)) << error;
    const std::string got(bytes.begin(), bytes.end());
    testing::check_golden(g.sample, g.stored, got,
                          [&](const std::string& stored) { return first_difference(stored, got); });
  }
}

}  // namespace
}  // namespace quarmel::exporter
