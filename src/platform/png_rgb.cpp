// RGB and RGBA PNG encoding through libpng. As in png.cpp, nothing that
// lives across libpng's longjmp is made after setjmp.

#include "platform/png_rgb.h"

#include <png.h>

#include <csetjmp>

#include "platform/png_io.h"

namespace quarmel::platform {

namespace {

using png_io::on_error;
using png_io::on_flush;
using png_io::on_warning;
using png_io::on_write;

bool write_rows(png_structp png, png_infop info, const RgbPicture& p) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
               p.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // One filter for every row: choosing one row by row costs more than the
  // rest of the encoding, for pictures hardly smaller. Up suits averaged
  // pixels, which vary little from one row to the next.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  const auto stride = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.channels);
  for (int y = 0; y < p.height; ++y) {
    png_write_row(png, p.pixels.data() + static_cast<std::size_t>(y) * stride);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool encode_png_rgb(const RgbPicture& picture, std::vector<std::uint8_t>& out, std::string& error) {
  out.clear();
  const bool shaped = picture.width > 0 && picture.height > 0 && picture.width <= 65536 &&
                      picture.height <= 65536 && (picture.channels == 3 || picture.channels == 4);
  if (!shaped || picture.pixels.size() != static_cast<std::size_t>(picture.width) *
                                              static_cast<std::size_t>(picture.height) *
                                              static_cast<std::size_t>(picture.channels)) {
    error = "RGB picture has no pixels or the wrong number of them";
    return false;
  }
  png_io::Context sink{&error, &out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "PNG encoder cannot start";
    return false;
  }
  png_set_write_fn(png, &sink, on_write, on_flush);
  const bool ok = write_rows(png, info, picture);
  png_destroy_write_struct(&png, &info);
  if (!ok) out.clear();
  return ok;
}

}  // namespace quarmel::platform
