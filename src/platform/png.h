#pragma once
// PNG pictures of the screen: the framebuffer, or a rectangle of it, as a
// 4-bit indexed-colour PNG whose palette is the 16 colours as the current
// palette shows them, enlarged by a whole number. Made for writing many
// pictures fast (no filter, the row deflater, its buffers kept from
// picture to picture), and a decoder to read them back in tests and
// comparisons.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/row_deflate.h"

namespace quarmel::platform {

// A rectangle of the screen by its top-left pixel and its size.
struct PngRect {
  int left = 0, top = 0, width = kScreenWidth, height = kScreenHeight;
};

// Who makes the compressed stream: the row deflater (repeats looked for
// where screen pictures have them: on pages twice as fast as libdeflate at
// level 1 and smaller than zlib at level 1), libdeflate, both with the
// chunks written here, or libpng with zlib. The row deflater takes no
// level.
enum class PngDeflater { rows, libdeflate, zlib };

struct PngOptions {
  int scale = 1;        // each pixel becomes scale x scale pixels, 1..8
  // Level 0..9 and, for zlib only, the strategy (0 default, 1 filtered,
  // 2 Huffman only, 3 run-length, 4 fixed codes). On screen pictures level
  // 1 with the default strategy is both faster and three times smaller than
  // run-length, which finds no repeats at the distance of a row (text,
  // frames).
  int compression = 1;
  int strategy = 0;
  PngDeflater deflater = PngDeflater::rows;
};

// An encoder that keeps its compressor and its row buffer from one picture
// to the next: one per thread.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // As encode_png below.
  bool encode(const Framebuffer& fb, const PaletteState& palette, PngRect rect,
              const PngOptions& options, std::vector<std::uint8_t>& out, std::string& error);

 private:
  struct Compressor;
  std::unique_ptr<Compressor> compressor_;
  RowDeflater rows_deflater_;
  std::vector<std::uint8_t> rows_;  // the filtered rows, before compression
};

// Encodes `rect` of `fb` into `out` (replacing its contents). False, with
// one line in `error`, when the rectangle is empty or not wholly on the
// screen, the options are out of range, or the encoder fails.
bool encode_png(const Framebuffer& fb, const PaletteState& palette, PngRect rect,
                const PngOptions& options, std::vector<std::uint8_t>& out, std::string& error);

// As encode_png, written to the file `path`.
bool write_png(const std::string& path, const Framebuffer& fb, const PaletteState& palette,
               PngRect rect, const PngOptions& options, std::string& error);

// A decoded PNG. `rgb` always holds 3 bytes a pixel, row by row; for an
// indexed-colour image `palette` holds its colours and `indices` one palette
// index a pixel, otherwise both are empty.
struct DecodedPng {
  int width = 0, height = 0;
  int bit_depth = 0;
  std::vector<std::array<std::uint8_t, 3>> palette;
  std::vector<std::uint8_t> indices;
  std::vector<std::uint8_t> rgb;
  std::uint8_t index_at(int x, int y) const {
    return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
  std::array<std::uint8_t, 3> rgb_at(int x, int y) const {
    const std::size_t i =
        3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x));
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Decodes any PNG (indexed, grey or RGB, with or without alpha, which is
// dropped). False, with one line in `error`, when the bytes are no PNG.
bool decode_png(const std::vector<std::uint8_t>& bytes, DecodedPng& out, std::string& error);
bool read_png(const std::string& path, DecodedPng& out, std::string& error);

}  // namespace quarmel::platform
