#pragma once
// PNG pictures in 8-bit RGB or RGBA, for pictures that are no longer made
// of the 16 colour numbers: thumbnails and icons, whose pixels are averages.

#include <cstdint>
#include <string>
#include <vector>

namespace quarmel::platform {

// A picture of `width` x `height` pixels, row by row, `channels` bytes a
// pixel: 3 (red, green, blue) or 4 (and alpha, 255 opaque).
struct RgbPicture {
  int width = 0, height = 0;
  int channels = 3;
  std::vector<std::uint8_t> pixels;
};

// Encodes `picture` into `out` (replacing its contents). False, with one
// line in `error`, when its size does not match its pixels or the encoder
// fails.
bool encode_png_rgb(const RgbPicture& picture, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace quarmel::platform
