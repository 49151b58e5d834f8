// RGB and RGBA pictures through the PNG encoder and back through the
// decoder: every byte kept, and pictures whose size does not match their
// pixels refused.

#include <gtest/gtest.h>

#include "platform/png.h"
#include "platform/png_rgb.h"

namespace quarmel::platform {
namespace {

// Makes rows from the top down, with channels interleaved and no padding. Each channel follows its
// own formula, so swapped channels or shifted rows show up as wrong values.
RgbPicture gradient(int width, int height, int channels) {
  RgbPicture p;
  p.width = width;
  p.height = height;
  p.channels = channels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      p.pixels.push_back(static_cast<std::uint8_t>(x * 7));
      p.pixels.push_back(static_cast<std::uint8_t>(y * 11));
      p.pixels.push_back(static_cast<std::uint8_t>((x + y) * 5));
      // Half the pixels have alpha 0, so the test also catches an encoder or decoder that blends
      // or blanks the colour of transparent pixels.
      if (channels == 4) p.pixels.push_back(static_cast<std::uint8_t>(x % 2 == 0 ? 0 : 255));
    }
  }
  return p;
}

TEST(PngRgb, EveryPixelComesBack) {
  for (int channels : {3, 4}) {
    // An odd width and unequal sides expose a mix-up of width and height.
    const RgbPicture p = gradient(37, 23, channels);
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(encode_png_rgb(p, bytes, error)) << error;
    DecodedPng d;
    ASSERT_TRUE(decode_png(bytes, d, error)) << error;
    ASSERT_EQ(d.width, 37);
    ASSERT_EQ(d.height, 23);
    // These pictures hold direct colour, so the decoder has no palette to report.
    EXPECT_TRUE(d.palette.empty());
    for (int y = 0; y < 23; ++y) {
      for (int x = 0; x < 37; ++x) {
        const std::size_t i = static_cast<std::size_t>(channels) *
                              (static_cast<std::size_t>(y) * 37 + static_cast<std::size_t>(x));
        const std::array<std::uint8_t, 3> want{p.pixels[i], p.pixels[i + 1], p.pixels[i + 2]};
        ASSERT_EQ(d.rgb_at(x, y), want) << x << "," << y << " with " << channels << " channels";
      }
    }
  }
}

TEST(PngRgb, PicturesThatDoNotAddUpAreRefused) {
  RgbPicture short_of_a_pixel = gradient(4, 4, 3);
  // Leaves 45 bytes where 4 * 4 * 3 = 48 are needed.
  short_of_a_pixel.pixels.resize(short_of_a_pixel.pixels.size() - 3);
  RgbPicture two_channels = gradient(4, 4, 3);
  two_channels.channels = 2;
  RgbPicture empty;
  for (const RgbPicture* p : {&short_of_a_pixel, &two_channels, &empty}) {
    // Filled beforehand, so that finding it empty proves a refusal clears the output.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(encode_png_rgb(*p, bytes, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(bytes.empty());
  }
}

}  // namespace
}  // namespace quarmel::platform
