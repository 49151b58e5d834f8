// Thumbnails and icons: the size they fit, the averaging (whole pixels
// kept, patterns kept at their brightness, nothing lost or gained), and the
// program writing them as a file manager asks.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <random>

#include "exporter/options.h"
#include "exporter/thumbnail.h"
#include "platform/png.h"
#include "render/page_rect.h"
#include "render_support.h"

namespace quarmel::exporter {
namespace {

using platform::Framebuffer;
using platform::PngRect;
using platform::RgbPicture;

constexpr PngRect kArea = render::kPageAreaRect;

platform::PaletteState standard_colours() {
  return platform::PaletteState{platform::standard_palette(), platform::standard_registers()};
}

// The sRGB decoding curve, from a coded value of 0..255 to light of 0..1. Light adds up and coded
// values do not: 188 is about half of full light, while 128 is only about 0.22.
double linear_of(int srgb) {
  const double v = srgb / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The mean light of one channel over a picture, or over the page area.
double mean_light(const RgbPicture& p, int ch) {
  double sum = 0;
  // Starts at the channel and steps by three, so the picture must have three channels. An icon,
  // with its alpha, would mix them up.
  for (std::size_t i = static_cast<std::size_t>(ch); i < p.pixels.size(); i += 3) {
    sum += linear_of(p.pixels[i]);
  }
  return sum / (p.width * p.height);
}
// The page holds palette indices, so each goes through the palette before its light is added. Dots
// outside the page area are left out, as a thumbnail does not show them.
double mean_light(const Framebuffer& fb, const platform::PaletteState& pal, int ch) {
  double sum = 0;
  for (int y = 0; y < kArea.height; ++y) {
    for (int x = 0; x < kArea.width; ++x) {
      sum +=
          linear_of(pal.rgb8(fb.at(kArea.left + x, kArea.top + y))[static_cast<std::size_t>(ch)]);
    }
  }
  return sum / (kArea.width * kArea.height);
}

// The channel count comes from the picture, so this reads thumbnails and icons alike and drops the
// alpha. In an icon 64 wide, (2, 7) starts at byte 4 * (7 * 64 + 2) = 1800.
std::array<int, 3> pixel(const RgbPicture& p, int x, int y) {
  const std::size_t i = static_cast<std::size_t>(p.channels) *
                        (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                         static_cast<std::size_t>(x));
  return {p.pixels[i], p.pixels[i + 1], p.pixels[i + 2]};
}

// One step of difference is allowed, for the rounding on the way to light and back to coded
// values.
void expect_near(std::array<int, 3> got, std::array<std::uint8_t, 3> want, int x, int y) {
  for (std::size_t ch = 0; ch < 3; ++ch) {
    EXPECT_NEAR(got[ch], want[ch], 1) << "at " << x << "," << y << " channel " << ch;
  }
}

// The seed settles the page, so a failure can be repeated. Only the page area is drawn, with
// indices 0 to 15.
Framebuffer random_page(unsigned seed) {
  Framebuffer fb;
  std::mt19937 rng(seed);
  for (int y = 0; y < kArea.height; ++y) {
    for (int x = 0; x < kArea.width; ++x) {
      fb.set(kArea.left + x, kArea.top + y, static_cast<std::uint8_t>(rng() % 16));
    }
  }
  return fb;
}

// The longer side becomes the size asked for and the other follows in proportion, rounded: 250 *
// 48 / 320 = 37.5 gives 38. It never drops to 0: in size 1, 0.78 gives 1. For a tall picture the
// height is the longer side.
TEST(Thumbnail, FitsTheLargestSideAndKeepsTheAspect) {
  struct Case {
    PictureSize from;
    int size;
    PictureSize fit;
    int whole;
  };
  for (const Case& c : std::vector<Case>{{{320, 250}, 128, {128, 100}, 1},
                                         {{320, 250}, 256, {256, 200}, 1},
                                         {{320, 250}, 48, {48, 38}, 1},
                                         {{320, 250}, 320, {320, 250}, 1},
                                         {{320, 250}, 321, {321, 251}, 2},
                                         {{320, 250}, 640, {640, 500}, 2},
                                         {{320, 250}, 1024, {1024, 800}, 4},
                                         {{320, 250}, 1, {1, 1}, 1},
                                         {{250, 320}, 128, {100, 128}, 1},
                                         {{640, 480}, 256, {256, 192}, 1}}) {
    EXPECT_EQ(fit_within(c.from, c.size), c.fit)
        << c.from.width << "x" << c.from.height << " in " << c.size;
    // The least whole enlargement that reaches the size, and never below 1: 320 suffices for 320,
    // 321 already needs 2, and 1024 / 320 = 3.2 needs 4.
    EXPECT_EQ(whole_scale_for(c.from, c.size), c.whole) << c.size;
  }
}

// The sizes both shrink and enlarge, mostly by factors that are not whole. If the shares of the
// dots under a pixel did not add up to one, a flat colour would come out darker or lighter.
TEST(Thumbnail, OneColourStaysThatColourAtAnySize) {
  const auto pal = standard_colours();
  for (int colour : {0, 4, 9, 15}) {
    Framebuffer fb;
    for (auto& p : fb.pixels) p = static_cast<std::uint8_t>(colour);
    for (int size : {1, 37, 128, 333, 640, 1000}) {
      const RgbPicture t = thumbnail(fb, pal, kArea, size);
      // Checked first, since the reads below trust the width and height to stay inside the buffer.
      ASSERT_EQ(t.pixels.size(), static_cast<std::size_t>(t.width * t.height * 3));
      for (int y = 0; y < t.height; y += 7) {
        for (int x = 0; x < t.width; x += 5) expect_near(pixel(t, x, y), pal.rgb8(colour), x, y);
      }
    }
  }
}

// At a whole factor no pixel straddles two dots, so nothing may be blended.
TEST(Thumbnail, AWholeMultipleIsTheEnlargedPageExactly) {
  const auto pal = standard_colours();
  const Framebuffer fb = random_page(1);
  for (int scale : {1, 2, 3}) {
    const RgbPicture t = thumbnail(fb, pal, kArea, kArea.width * scale);
    ASSERT_EQ(t.width, kArea.width * scale);
    ASSERT_EQ(t.height, kArea.height * scale);
    for (int y = 0; y < t.height; ++y) {
      for (int x = 0; x < t.width; ++x) {
        // Whole division finds the dot a pixel was enlarged from: at scale 3, columns 3 to 5 all
        // show dot 1.
        const auto want = pal.rgb8(fb.at(kArea.left + x / scale, kArea.top + y / scale));
        for (std::size_t ch = 0; ch < 3; ++ch) {
          ASSERT_NEAR(pixel(t, x, y)[ch], want[ch], 1) << x << "," << y << " at scale " << scale;
        }
      }
    }
  }
}

TEST(Thumbnail, AFinePatternKeepsItsBrightness) {
  // Black and white dots averaged two by two: half the light, which sRGB
  // writes as 188, not the 128 of an average of the coded values.
  const auto pal = standard_colours();
  Framebuffer fb;
  for (int y = 0; y < kArea.height; ++y) {
    for (int x = 0; x < kArea.width; ++x) {
      fb.set(kArea.left + x, kArea.top + y, (x + y) % 2 == 0 ? 15 : 0);
    }
  }
  // At half the width each pixel covers two by two dots, two white and two black wherever it lies,
  // so one value is right for the whole picture.
  const RgbPicture t = thumbnail(fb, pal, kArea, kArea.width / 2);
  for (int y = 0; y < t.height; ++y) {
    for (int x = 0; x < t.width; ++x) expect_near(pixel(t, x, y), {188, 188, 188}, x, y);
  }
}

TEST(Thumbnail, NoLightIsLostOrGainedAtOddSizes) {
  // Area averaging: whatever the size, the picture holds the light of the
  // page. Sampling pixels instead would miss thin lines and over-weigh others.
  const auto pal = standard_colours();
  Framebuffer lines;  // one-pixel white columns, three apart, on black
  for (int y = 0; y < kArea.height; ++y) {
    for (int x = 0; x < kArea.width; x += 3) lines.set(kArea.left + x, kArea.top + y, 15);
  }
  for (const Framebuffer* fb : {&lines}) {
    for (int size : {77, 100, 129, 256, 500}) {
      const RgbPicture t = thumbnail(*fb, pal, kArea, size);
      for (int ch = 0; ch < 3; ++ch) {
        // Light runs from 0 to 1, so the tolerance is about one step of an 8-bit value. It leaves
        // room for rounding but not for a lost column: about a third of the page's light is at
        // stake here.
        EXPECT_NEAR(mean_light(t, ch), mean_light(*fb, pal, ch), 0.004) << "size " << size;
      }
    }
  }
  // The lines are the hard case for thin detail. Random colours try the channels with different
  // amounts of light.
  const Framebuffer noise = random_page(7);
  for (int size : {77, 100, 129, 256, 500}) {
    const RgbPicture t = thumbnail(noise, pal, kArea, size);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_NEAR(mean_light(t, ch), mean_light(noise, pal, ch), 0.004) << "size " << size;
    }
  }
}

// The picture is 50 rows high in a square of 64, which leaves (64 - 50) / 2 = 7 clear rows above
// and below. Rows 7 to 56 are therefore opaque, and rows 6 and 57 are the first clear ones on
// either side.
TEST(Thumbnail, AnIconIsTheThumbnailCentredOnATransparentSquare) {
  const auto pal = standard_colours();
  const Framebuffer fb = random_page(3);
  const RgbPicture inner = thumbnail(fb, pal, kArea, 64);  // 64 x 50
  const RgbPicture i = icon(fb, pal, kArea, 64);
  ASSERT_EQ(i.width, 64);
  ASSERT_EQ(i.height, 64);
  ASSERT_EQ(i.channels, 4);
  const auto alpha = [&](int x, int y) {
    return i.pixels[4 * static_cast<std::size_t>(y * 64 + x) + 3];
  };
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(alpha(x, 6), 0) << x;
    EXPECT_EQ(alpha(x, 7), 255) << x;
    EXPECT_EQ(alpha(x, 56), 255) << x;
    EXPECT_EQ(alpha(x, 57), 0) << x;
  }
  for (int y = 0; y < inner.height; ++y) {
    // The comparison is exact: centring may move the thumbnail down by 7 rows but may not average
    // its colours again.
    for (int x = 0; x < inner.width; ++x) ASSERT_EQ(pixel(i, x, y + 7), pixel(inner, x, y));
  }
}

TEST(Thumbnail, OptionsTakeASizeAndRefuseWhatCannotApply) {
  using Action = ParsedCommandLine::Action;
  auto r = parse_command_line({"--thumbnail", "128", "-o", "t.png", "p.vdt"});
  ASSERT_EQ(r.action, Action::run) << r.error;
  EXPECT_EQ(r.options.thumbnail, 128);
  EXPECT_FALSE(r.options.icon);
  r = parse_command_line({"--icon=48", "p.vdt"});
  ASSERT_EQ(r.action, Action::run) << r.error;
  // Both options store their size in the same field, and the icon flag alone tells them apart.
  EXPECT_EQ(r.options.thumbnail, 48);
  EXPECT_TRUE(r.options.icon);
  // First come sizes that are out of range or no number; in the fourth row p is taken as the size.
  // The last three rows name an area, a scale or a format that does not go with a thumbnail.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--thumbnail", "0", "p"},
                                             {"--thumbnail", "4097", "p"},
                                             {"--thumbnail", "12x", "p"},
                                             {"--thumbnail", "p"},
                                             {"--icon", "-3", "p"},
                                             {"--thumbnail", "128", "--area", "screen", "p"},
                                             {"--thumbnail", "128", "--scale", "2", "p"},
                                             {"--icon", "128", "--format", "json", "p"}}) {
    const auto bad = parse_command_line(args);
    EXPECT_EQ(bad.action, Action::usage_error) << args[0] << " " << args[1];
    EXPECT_FALSE(bad.error.empty());
  }
}

TEST(ThumbnailProgram, WritesAPictureOfTheSizeAskedFor) {
  const testing::TempDir dir;
  const std::string out = dir / "thumb.png";
  // The double dash keeps a path from being read as an option, whatever it starts with.
  const auto r = testing::run_render({"-q", "--thumbnail", "128", "-o", out, "--",
                                      testing::source_dir() + "/samples/showcase.vdt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  platform::DecodedPng png;
  std::string error;
  ASSERT_TRUE(platform::read_png(out, png, error)) << error;
  EXPECT_EQ(png.width, 128);
  // The height follows from the page's proportions: 128 * 250 / 320 = 100.
  EXPECT_EQ(png.height, 100);
  EXPECT_EQ(testing::tree_of(dir.path()).size(), 1u);  // no temporary file left
}

// Opening a FIFO that nobody writes to can wait for ever, and /dev/zero never ends. A program that
// simply read its input would hang on either.
TEST(ThumbnailProgram, FailsFastOnWhatIsNoReadablePageAndKeepsTheOldPicture) {
  const testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.vdt").c_str(), 0600), 0);
  for (const std::string& input :
       {dir / "fifo.vdt", dir / "missing.vdt", std::string("/dev/zero")}) {
    const std::string out = dir / "thumb.png";
    // Written anew for each input, so that each round starts with an old picture to keep.
    testing::write_file(out, "old");
    // The limit of ten seconds turns a hang into status 124, which the check for status 1 then
    // reports.
    const auto r = testing::run_render({"-q", "--thumbnail", "256", "-o", out, "--", input}, 10);
    EXPECT_EQ(r.status, 1) << input << ": " << r.err;
    EXPECT_NE(r.err.find(input), std::string::npos) << r.err;
    EXPECT_EQ(testing::read_file(out), "old") << input;
  }
}

}  // namespace
}  // namespace quarmel::exporter
