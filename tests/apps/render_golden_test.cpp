// The pictures of the sample pages, compared colour number by colour number
// with the stored ones in data/. A mismatch writes the picture made now into
// the build directory and names the first pixel that differs. After a change
// that is meant to alter the pictures, regenerate them on purpose:
//
//   QUARMEL_REGENERATE_GOLDEN=1 ctest --test-dir BUILD -R RenderGolden

#include <gtest/gtest.h>

#include <filesystem>

#include "apps/render_support.h"
#include "exporter/export.h"
#include "platform/png.h"

namespace quarmel::exporter {
namespace {

namespace fs = std::filesystem;

struct Golden {
  const char* sample;   // in samples/
  const char* picture;  // in tests/apps/data/
  bool grey;
};

constexpr Golden kGoldens[] = {
    {"colours.vdt", "colours.vdt.png", false},   {"sizes.vdt", "sizes.vdt.png", false},
    {"mosaics.vdt", "mosaics.vdt.png", false},   {"accents.vdt", "accents.vdt.png", false},
    {"drcs.vdt", "drcs.vdt.png", false},         {"editing.vdt", "editing.vdt.png", false},
    {"showcase.vdt", "showcase.vdt.png", false}, {"showcase.vdt", "showcase.vdt.grey.png", true},
};

// Where the two pictures first differ, or empty when they are the same.
std::string first_difference(const platform::DecodedPng& want, const platform::DecodedPng& got) {
  if (want.width != got.width || want.height != got.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", stored " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  if (want.palette != got.palette) return "the palette differs";
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (want.index_at(x, y) != got.index_at(x, y)) {
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is colour " +
               std::to_string(got.index_at(x, y)) + ", stored " +
               std::to_string(want.index_at(x, y));
      }
    }
  }
  return {};
}

TEST(RenderGolden, SamplePicturesAreTheStoredOnes) {
  const fs::path samples = fs::path(testing::source_dir()) / "samples";
  for (const Golden& g : kGoldens) {
    SCOPED_TRACE(g.picture);
    Settings settings;
    settings.grey = g.grey;
    PageExporter exporter(settings);
    std::string error;
    ASSERT_TRUE(exporter.play_file((samples / g.sample).string(), error)) << error;
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(exporter.encode(bytes, error)) << error;
    testing::check_golden(g.sample, g.picture, std::string(bytes.begin(), bytes.end()),
                          [&](const std::string& stored) -> std::string {
                            platform::DecodedPng want, got;
                            std::string why;
                            if (!platform::decode_png({stored.begin(), stored.end()}, want, why)) {
                              return "the stored picture does not decode: " + why;
                            }
                            if (!platform::decode_png(bytes, got, why)) return why;
                            return first_difference(want, got);
                          });
  }
}

TEST(RenderGolden, SamplePicturesAreNoLargerThanLibpngWithZlibMakesThem) {
  // The exporter's own encoder, at every scale and on both areas, against
  // libpng's at the same settings: the same colours in no more bytes.
  const fs::path samples = fs::path(testing::source_dir()) / "samples";
  for (const Area area : {Area::page, Area::screen}) {
    for (const int scale : {1, 2, 3}) {
      Settings settings;
      settings.area = area;
      settings.scale = scale;
      PageExporter exporter(settings);
      for (const Golden& g : kGoldens) {
        SCOPED_TRACE(::testing::Message() << g.sample << " scale " << scale << " area "
                                          << static_cast<int>(area));
        std::string error;
        ASSERT_TRUE(exporter.play_file((samples / g.sample).string(), error)) << error;
        std::vector<std::uint8_t> ours, theirs;
        ASSERT_TRUE(exporter.encode(ours, error)) << error;
        platform::PngOptions zlib;
        zlib.scale = scale;
        zlib.deflater = platform::PngDeflater::zlib;
        const platform::Graphics& gfx = exporter.system().graphics;
        ASSERT_TRUE(platform::encode_png(gfx.framebuffer(), gfx.palette_state(), exporter.area(),
                                         zlib, theirs, error));
        EXPECT_LE(ours.size(), theirs.size());
        platform::DecodedPng a, b;
        ASSERT_TRUE(platform::decode_png(ours, a, error)) << error;
        ASSERT_TRUE(platform::decode_png(theirs, b, error)) << error;
        EXPECT_EQ(first_difference(b, a), "");
      }
    }
  }
}

TEST(RenderGolden, APictureIsTheSameBytesWhateverWasExportedBefore) {
  // A worker exports whichever pages it is given: the bytes of a picture
  // must not depend on them, or the output would change with -j.
  const fs::path samples = fs::path(testing::source_dir()) / "samples";
  std::vector<std::vector<std::uint8_t>> alone;
  for (const Golden& g : kGoldens) {
    PageExporter exporter{Settings{}};
    std::string error;
    ASSERT_TRUE(exporter.play_file((samples / g.sample).string(), error)) << error;
    alone.emplace_back();
    ASSERT_TRUE(exporter.encode(alone.back(), error)) << error;
  }
  PageExporter one{Settings{}};
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = std::size(kGoldens); k-- > 0;) {  // backwards, twice
      SCOPED_TRACE(kGoldens[k].sample);
      std::string error;
      ASSERT_TRUE(one.play_file((samples / kGoldens[k].sample).string(), error)) << error;
      std::vector<std::uint8_t> bytes;
      ASSERT_TRUE(one.encode(bytes, error)) << error;
      EXPECT_EQ(bytes, alone[k]);
    }
  }
}

}  // namespace
}  // namespace quarmel::exporter
