// PNG pictures of the screen, read back both by our decoder and by libpng's
// own simplified reader as an independent check.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <climits>
#include <filesystem>
#include <random>

#include "platform/graphics.h"
#include "platform/png.h"

namespace quarmel::platform {
namespace {

// A part of the screen, where the page area lies.
constexpr PngRect kPageAreaRect{290, 116, 320, 250};

// RGB of every pixel as libpng's simplified API decodes the file.
std::vector<std::uint8_t> libpng_rgb(const std::vector<std::uint8_t>& bytes, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On failure the result is empty and w and h keep the caller's values, so a comparison with
  // decoded pixels fails instead of passing by chance.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE depends on the format, so the format must be set before the buffer is sized.
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return rgb;
}

// Gives each test a fresh screen holding all sixteen colours, a diagonal and one marked corner
// pixel, so that shifted, mirrored or cropped pictures differ from what getpixel reports.
class Png : public ::testing::Test {
 protected:
  void SetUp() override {
    g.initgraph(nullptr, nullptr, "");
    for (int c = 0; c < 16; ++c) {  // a stripe of every colour along the top
      g.setfillstyle(SOLID_FILL, c);
      // Both corners of a bar belong to it, so colour c fills x from 3c to 3c + 2 in rows 0 and 1.
      // The stripe ends at x = 47, which the small rectangles in the tests below rely on.
      g.bar(c * 3, 0, c * 3 + 2, 1);
    }
    g.setcolor(14);
    g.line(0, 479, 639, 0);
    // The last pixel of the screen gets a colour of its own, so a picture that loses its final row
    // or column is noticed.
    g.putpixel(639, 479, 9);
    g.setrgbpalette(62, 63, 63, 21);  // colour 14 shows register 62
  }
  Graphics g;
};

TEST_F(Png, WholeScreenAtScaleOne) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  // A default PngRect stands for the whole screen, as the 640 by 480 result shows.
  ASSERT_TRUE(encode_png(g.framebuffer(), g.palette_state(), PngRect{}, PngOptions{}, bytes,
                         error))
      << error;
  DecodedPng png;
  ASSERT_TRUE(decode_png(bytes, png, error)) << error;
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  EXPECT_EQ(png.bit_depth, 4);
  ASSERT_EQ(png.palette.size(), 16u);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(png.palette[std::size_t(c)], g.palette_state().rgb8(c));
  // Register 62 holds 63, 63, 21, which widens to 255, 255, 85. The fixed numbers check the
  // palette without going through rgb8.
  EXPECT_EQ(png.palette[14], (std::array<std::uint8_t, 3>{255, 255, 85}));
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(png.index_at(x, y), g.getpixel(x, y)) << x << "," << y;
  }
  int w = 0, h = 0;
  // Comparing the colours as libpng sees them guards against an encoder and decoder that share the
  // same mistake.
  EXPECT_EQ(libpng_rgb(bytes, w, h), png.rgb);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(Png, RectanglesAtEveryScaleByEveryDeflater) {
  // The cases cover a width of 47, which at odd scales ends a row in half a byte, the page area,
  // the bottom right corner of the screen, and a single pixel.
  const PngRect rects[] = {{0, 0, 47, 3}, {290, 116, 320, 250}, {637, 477, 3, 3}, {5, 0, 1, 1}};
  for (const PngDeflater deflater :
       {PngDeflater::rows, PngDeflater::libdeflate, PngDeflater::zlib})
  for (const PngRect& r : rects) {
    for (int scale = 1; scale <= 8; ++scale) {
      SCOPED_TRACE(::testing::Message() << r.left << "," << r.top << " " << r.width << "x"
                                        << r.height << " scale " << scale << " deflater "
                                        << static_cast<int>(deflater));
      std::vector<std::uint8_t> bytes;
      std::string error;
      PngOptions o;
      o.scale = scale;
      o.deflater = deflater;
      ASSERT_TRUE(encode_png(g.framebuffer(), g.palette_state(), r, o, bytes, error)) << error;
      DecodedPng png;
      ASSERT_TRUE(decode_png(bytes, png, error)) << error;
      ASSERT_EQ(png.width, r.width * scale);
      ASSERT_EQ(png.height, r.height * scale);
      for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
          // Each screen pixel becomes a square of scale by scale, so integer division leads back
          // to its source: at scale 3, picture columns 3 to 5 all come from column 1 of the
          // rectangle.
          ASSERT_EQ(png.index_at(x, y), g.getpixel(r.left + x / scale, r.top + y / scale))
              << x << "," << y;
        }
      }
      int w = 0, h = 0;
      ASSERT_EQ(libpng_rgb(bytes, w, h), png.rgb);
    }
  }
}

TEST_F(Png, EveryCompressionSettingGivesTheSamePicture) {
  std::vector<std::uint8_t> reference, bytes;
  std::string error;
  ASSERT_TRUE(encode_png(g.framebuffer(), g.palette_state(), kPageAreaRect, PngOptions{},
                         reference, error));
  DecodedPng want, got;
  ASSERT_TRUE(decode_png(reference, want, error));
  for (const PngDeflater deflater :
       {PngDeflater::rows, PngDeflater::libdeflate, PngDeflater::zlib}) {
    // Levels and strategies are tried with all three deflaters, so a setting must be accepted even
    // where a deflater has no use for it.
    for (int level : {0, 1, 6, 9}) {
      for (int strategy = 0; strategy <= 4; ++strategy) {
        ASSERT_TRUE(encode_png(g.framebuffer(), g.palette_state(), kPageAreaRect,
                               PngOptions{1, level, strategy, deflater}, bytes, error))
            << error;
        ASSERT_TRUE(decode_png(bytes, got, error)) << error;
        // Pixels are compared and not file bytes, since the settings may change the compressed
        // stream but never the picture.
        ASSERT_EQ(got.indices, want.indices) << level << " " << strategy;
      }
    }
  }
}

TEST_F(Png, AnEncoderKeptFromPictureToPictureWritesWhatAFreshOneWrites) {
  // Larger, then smaller pictures, and a change of level: nothing of the
  // previous picture may show through the kept row buffer or compressor.
  struct Step {
    PngRect rect;
    PngOptions options;
  };
  // The first picture is 1920 by 1440, the fourth 3 by 3. The page area comes twice with the same
  // options, the second time after level 6 and level 0, so settings left behind would show.
  const Step steps[] = {{PngRect{}, PngOptions{3, 1, 0}},
                        {kPageAreaRect, PngOptions{}},
                        {{0, 0, 47, 3}, PngOptions{5, 6, 0}},
                        {{637, 477, 3, 3}, PngOptions{1, 0, 0}},
                        {kPageAreaRect, PngOptions{}}};
  PngEncoder kept;
  for (const Step& step : steps) {
    // The output starts with old bytes in one vector and none in the other; equal results mean
    // encode replaces the contents and doesn't append.
    std::vector<std::uint8_t> reused{9, 9, 9}, fresh;
    std::string error;
    ASSERT_TRUE(kept.encode(g.framebuffer(), g.palette_state(), step.rect, step.options, reused,
                            error))
        << error;
    ASSERT_TRUE(encode_png(g.framebuffer(), g.palette_state(), step.rect, step.options, fresh,
                           error));
    EXPECT_EQ(reused, fresh);
  }
}

TEST(PngSize, APageOfTextInManyColoursIsNoLargerThanZlibMakesIt) {
  // Every cell a letter in a colour of its own: few repeats at the row or
  // cell distances, the same glyph rows elsewhere on the page.
  Graphics g;
  g.initgraph(nullptr, nullptr, "");
  for (int r = 0; r < 25; ++r) {
    for (int c = 1; c <= 40; ++c) {
      // The cells are 8 by 10 pixels and fill kPageAreaRect exactly: x runs from 290 to 609 and y
      // from 116 to 365.
      const int x = 282 + 8 * c, y = 116 + 10 * r;
      g.setfillstyle(SOLID_FILL, (r + c) % 5 == 0 ? 1 : 0);
      g.bar(x, y, x + 7, y + 9);
      // The remainder is 0 to 14, so the letter colour is 1 to 15 and never the background's 0.
      // Neighbours in a row differ in colour as well as in letter.
      g.setcolor(1 + (r * 40 + c) % 15);
      g.outtextxy(x, y + 1, std::string(1, static_cast<char>('A' + (r + c) % 26)));
    }
  }
  for (int scale : {1, 2}) {
    std::vector<std::uint8_t> ours, zlib;
    std::string error;
    PngOptions o;
    o.scale = scale;
    ASSERT_TRUE(encode_png(g.framebuffer(), g.palette_state(), kPageAreaRect, o, ours, error));
    o.deflater = PngDeflater::zlib;
    ASSERT_TRUE(encode_png(g.framebuffer(), g.palette_state(), kPageAreaRect, o, zlib, error));
    EXPECT_LE(ours.size(), zlib.size()) << "scale " << scale;
  }
}

TEST_F(Png, RejectsRectanglesAndOptionsOutOfRange) {
  // Several cases miss by a single pixel: 631 + 10 = 641 and 471 + 10 = 481. Those with INT_MAX
  // would overflow an int if left and width were simply added, so the bounds check must avoid that
  // sum.
  const PngRect bad_rects[] = {{0, 0, 0, 10},      {0, 0, 10, -1},        {-1, 0, 10, 10},
                               {0, -1, 10, 10},    {631, 0, 10, 10},      {0, 471, 10, 10},
                               {0, 0, 641, 480},   {INT_MAX, 0, 10, 10},  {1, 1, INT_MAX, 1}};
  std::vector<std::uint8_t> bytes{1, 2, 3};
  for (const PngRect& r : bad_rects) {
    std::string error;
    EXPECT_FALSE(encode_png(g.framebuffer(), g.palette_state(), r, PngOptions{}, bytes, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(bytes.empty());
  }
  // Each set breaks one limit: scale is 1 to 8, level 0 to 9 and strategy 0 to 4.
  for (const PngOptions& o : {PngOptions{0, 1, 3}, PngOptions{9, 1, 3}, PngOptions{1, 10, 3},
                              PngOptions{1, -1, 3}, PngOptions{1, 1, 5}}) {
    std::string error;
    EXPECT_FALSE(encode_png(g.framebuffer(), g.palette_state(), PngRect{}, o, bytes, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(Png, WrittenToAFileAndReadBack) {
  // The random number in the name keeps test runs at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("quarmel_png_test_" + std::to_string(std::random_device{}()) + ".png");
  std::string error;
  PngOptions o;
  o.scale = 2;
  ASSERT_TRUE(write_png(path.string(), g.framebuffer(), g.palette_state(), {0, 0, 48, 2}, o,
                        error))
      << error;
  DecodedPng png;
  ASSERT_TRUE(read_png(path.string(), png, error)) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(png.width, 96);
  EXPECT_EQ(png.height, 4);
  // At scale 2 a stripe is 6 pixels wide, so c * 6 + 1 lies inside colour c. Row 3 is the last one
  // and comes from screen row 1.
  for (int c = 0; c < 16; ++c) EXPECT_EQ(png.index_at(c * 6 + 1, 3), c);

  EXPECT_FALSE(write_png("/nonexistent-dir/x.png", g.framebuffer(), g.palette_state(), {}, {},
                         error));
  // The message must name the path, so a user can tell which file couldn't be written.
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
  EXPECT_FALSE(read_png("/nonexistent-dir/x.png", png, error));
}

TEST_F(Png, DecoderRejectsWhatIsNoPng) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(encode_png(g.framebuffer(), g.palette_state(), {0, 0, 64, 64}, {}, bytes, error));
  DecodedPng png;
  const std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  EXPECT_FALSE(decode_png(junk, png, error));
  EXPECT_FALSE(decode_png({}, png, error));
  std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
  // Emptied first, so that a message left by the earlier refusals can't satisfy the check below.
  error.clear();
  EXPECT_FALSE(decode_png(truncated, png, error));
  EXPECT_FALSE(error.empty());
  // A cut stream still has a readable header with the size, yet a failed decode must not report a
  // width.
  EXPECT_EQ(png.width, 0);
  std::vector<std::uint8_t> corrupt = bytes;
  corrupt[corrupt.size() / 2] ^= 0xFF;  // breaks a checksum or the zlib stream
  EXPECT_FALSE(decode_png(corrupt, png, error));
}

}  // namespace
}  // namespace quarmel::platform
