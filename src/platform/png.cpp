// PNG encoding of the screen, through the row deflater, libdeflate or
// libpng, and decoding, through libpng.
//
// libpng reports errors by longjmp: every C++ object that lives across the
// jump is made before setjmp, and between setjmp and the end only libpng
// calls and plain copies run.

#include "platform/png.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/png_io.h"
#include "platform/png_pack.h"

namespace quarmel::platform {

namespace {

// The strategy travels as a plain number that encode_rows hands to libpng unchanged, so the build
// stops if zlib's constants differ from these values.
static_assert(Z_RLE == 3 && Z_FIXED == 4 && Z_HUFFMAN_ONLY == 2 && Z_FILTERED == 1);

using png_io::Context;
using png_io::on_error;
using png_io::on_flush;
using png_io::on_read;
using png_io::on_warning;
using png_io::on_write;

bool check(PngRect rect, const PngOptions& o, std::string& error) {
  // The sizes are tested first, and the limit is then found by subtraction: left + width could
  // overflow for a huge left, kScreenWidth - width cannot. A rectangle 640 wide passes only with
  // left 0.
  if (rect.width <= 0 || rect.height <= 0 || rect.left < 0 || rect.top < 0 ||
      rect.left > kScreenWidth - rect.width || rect.top > kScreenHeight - rect.height) {
    error = "PNG rectangle is empty or not on the screen";
    return false;
  }
  // With the rectangle inside the screen, scale 8 gives at most 5120 x 3840 pixels, so the int
  // products made from it later stay small.
  if (o.scale < 1 || o.scale > 8) {
    error = "PNG scale must be 1..8";
    return false;
  }
  if (o.compression < 0 || o.compression > 9 || o.strategy < 0 || o.strategy > 4) {
    error = "PNG compression level must be 0..9 and strategy 0..4";
    return false;
  }
  return true;
}

// Gives false when libpng jumps back to the setjmp after an error. `row` must hold one scaled row
// at two pixels a byte; it belongs to the caller, so the jump skips no destructor here.
bool encode_rows(png_structp png, png_infop info, const Framebuffer& fb, const png_color* colours,
                 PngRect rect, const PngOptions& o, std::uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  const auto width = static_cast<png_uint_32>(rect.width * o.scale);
  const auto height = static_cast<png_uint_32>(rect.height * o.scale);
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 16);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, o.compression);
  png_set_compression_strategy(png, o.strategy);
  // Writes the header and the palette set above, so those calls have to come first.
  png_write_info(png, info);
  for (int y = 0; y < rect.height; ++y) {
    const std::uint8_t* src = &fb.pixels[Framebuffer::index(rect.left, rect.top + y)];
    pack_row(src, rect.width, o.scale, row);
    // pack_row has widened the row already; writing it `scale` times stretches the picture
    // downwards too.
    for (int k = 0; k < o.scale; ++k) png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

// Leaves one of two layouts in `pixels`: a palette index per byte for an indexed picture, with
// out.palette filled, or three RGB bytes a pixel for all others, with out.palette left empty.
// decode_png tells them apart by that palette.
bool decode_rows(png_structp png, png_infop info, DecodedPng& out,
                 std::vector<png_bytep>& rows, std::vector<std::uint8_t>& pixels) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  // decode_png limits both sides to 65536 before this runs, so the casts to int lose nothing.
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.bit_depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  const bool indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (indexed) {
    png_colorp plte = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &plte, &count);
    out.palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      out.palette[static_cast<std::size_t>(i)] = {plte[i].red, plte[i].green, plte[i].blue};
    }
    // Spreads indices of 1, 2 or 4 bits to a byte each, which lets decode_png use the buffer as
    // one index per pixel.
    png_set_packing(png);
  } else {
    // Together these four turn grey, 16-bit and transparent pictures into plain 8-bit RGB.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
  }
  png_set_interlace_handling(png);
  // Applies the conversions chosen above to `info`; without it the row size below would be the
  // file's own. A 4-bit indexed row of 640 pixels is 320 bytes in the file but 640 here.
  png_read_update_info(png, info);
  const std::size_t stride = png_get_rowbytes(png, info);
  pixels.resize(stride * static_cast<std::size_t>(out.height));
  rows.resize(static_cast<std::size_t>(out.height));
  // The row pointers lead into `pixels`, which must not be resized from here on.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * stride;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

// PNG stores numbers with the high byte first, whatever the host's order: 640 becomes 0, 0, 2,
// 128.
void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Makes room at the end of `out` for a chunk of `length` data bytes and
// sets `start` to where the chunk begins; returns where its data goes.
std::size_t open_chunk(std::vector<std::uint8_t>& out, std::size_t length, std::size_t& start) {
  start = out.size();
  // The 12 extra bytes are length, type and CRC, 4 each. The resize may move the buffer, so the
  // result is an index, and pointers into `out` taken earlier are no longer valid.
  out.resize(start + 12 + length);
  return start + 8;
}

// Fills in the length, the type and the CRC of the chunk at `start`, whose
// `length` data bytes are in place.
void close_chunk(std::vector<std::uint8_t>& out, std::size_t start, const char* type,
                 std::size_t length) {
  put32(&out[start], static_cast<std::uint32_t>(length));
  std::memcpy(&out[start + 4], type, 4);
  // The CRC covers the type and the data but not the length, so the type has to be in place before
  // this call.
  const std::uint32_t crc = libdeflate_crc32(0, &out[start + 4], 4 + length);
  put32(&out[start + 8 + length], crc);
}

// The signature, the header and the palette of an indexed picture of 4 bits
// a pixel.
void write_head(std::uint32_t width, std::uint32_t height, const PaletteState& palette,
                std::vector<std::uint8_t>& out) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.assign(kSignature, kSignature + 8);
  std::size_t start = 0;
  // The chunk is opened before the address is taken, so `ihdr` points into the resized buffer. It
  // stays valid until the next open_chunk.
  std::uint8_t* ihdr = &out[open_chunk(out, 13, start)];
  put32(ihdr, width);
  put32(ihdr + 4, height);
  ihdr[8] = 4;  // bits a pixel
  ihdr[9] = 3;  // indexed colour
  ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, no interlace
  close_chunk(out, start, "IHDR", 13);
  // The palette takes 48 bytes, 16 colours of 3 bytes; its chunk begins at byte 33, after the
  // 8-byte signature and the 25-byte header chunk.
  std::uint8_t* plte = &out[open_chunk(out, 48, start)];
  for (int i = 0; i < 16; ++i) {
    const auto rgb = palette.rgb8(i);
    std::memcpy(plte + 3 * i, rgb.data(), 3);
  }
  close_chunk(out, start, "PLTE", 48);
}

// The image data as the deflater takes it: each row its filter byte (none)
// and its packed pixels, repeated `scale` times. Returns the row length.
std::size_t pack_image(const Framebuffer& fb, PngRect rect, int scale,
                       std::vector<std::uint8_t>& rows) {
  const auto width = static_cast<std::size_t>(rect.width * scale);
  // One filter byte, then two pixels a byte, rounded up: 640 pixels give 321 bytes, 5 pixels give
  // 4.
  const std::size_t stride = 1 + (width + 1) / 2;
  rows.resize(stride * static_cast<std::size_t>(rect.height * scale));
  std::uint8_t* row = rows.data();
  for (int y = 0; y < rect.height; ++y) {
    // Written for each row because a reused buffer still holds bytes of the picture before.
    row[0] = 0;
    pack_row(&fb.pixels[Framebuffer::index(rect.left, rect.top + y)], rect.width, scale, row + 1);
    // Each source row is packed once; its repeats are copied with the filter byte included, two
    // copies at scale 3.
    for (int k = 1; k < scale; ++k) std::memcpy(row + k * stride, row, stride);
    row += stride * static_cast<std::size_t>(scale);
  }
  return stride;
}

}  // namespace

// One libdeflate compressor, made again only when the level changes.
struct PngEncoder::Compressor {
  libdeflate_compressor* c = nullptr;
  int level = -1;
  ~Compressor() { libdeflate_free_compressor(c); }
  libdeflate_compressor* at(int wanted) {
    if (c == nullptr || level != wanted) {
      libdeflate_free_compressor(c);
      c = libdeflate_alloc_compressor(wanted);
      // A failed allocation leaves `c` null, so the next call tries again and the destructor has
      // nothing to free.
      level = c != nullptr ? wanted : -1;
    }
    return c;
  }
};

// No libdeflate memory is taken yet: that waits for the first at(), which only the libdeflate
// route calls.
PngEncoder::PngEncoder() : compressor_(std::make_unique<Compressor>()) {}
PngEncoder::~PngEncoder() = default;

// Sends zlib work to encode_png, which sends the other deflaters back here; the two tests are
// opposites, so the calls cannot circle. The row buffer and the compressor are kept between calls,
// so one encoder must not serve two threads at once. On failure `out` is empty.
bool PngEncoder::encode(const Framebuffer& fb, const PaletteState& palette, PngRect rect,
                        const PngOptions& options, std::vector<std::uint8_t>& out,
                        std::string& error) {
  if (options.deflater == PngDeflater::zlib) {
    return encode_png(fb, palette, rect, options, out, error);
  }
  out.clear();
  if (!check(rect, options, error)) return false;
  const std::size_t stride = pack_image(fb, rect, options.scale, rows_);
  write_head(static_cast<std::uint32_t>(rect.width * options.scale),
             static_cast<std::uint32_t>(rect.height * options.scale), palette, out);
  std::size_t start = 0, length = 0;
  if (options.deflater == PngDeflater::rows) {
    // A cell is 8 x 10 pixels, 4 bytes wide at scale 1.
    const auto scale = static_cast<std::size_t>(options.scale);
    // The compressed size is not known yet, so only length and type get room here. The deflater
    // appends its data, the growth gives `length`, and the last 4 bytes are for the CRC.
    start = out.size();
    out.resize(start + 8);
    // For 640 pixels at scale 2 this is a stride of 641 bytes, a cell 8 bytes wide and a band of
    // 20 rows, 12820 bytes.
    const RowShape shape{stride, 4 * scale, 10 * scale * stride};
    rows_deflater_.deflate(rows_.data(), rows_.size(), shape, out);
    length = out.size() - start - 8;
    out.resize(out.size() + 4);
  } else {
    libdeflate_compressor* c = compressor_->at(options.compression);
    // The bound is the worst case, so the compressor cannot run out of room. Without a compressor
    // it is 0 and `length` stays 0, which leads to the same error exit.
    const std::size_t bound = c != nullptr ? libdeflate_zlib_compress_bound(c, rows_.size()) : 0;
    const std::size_t data = open_chunk(out, bound, start);
    if (c != nullptr) {
      length = libdeflate_zlib_compress(c, rows_.data(), rows_.size(), &out[data], bound);
    }
    if (length == 0) {
      out.clear();
      error = c != nullptr ? "PNG encoder failed" : "PNG encoder cannot start";
      return false;
    }
    // Cuts the worst-case room down to the real data plus the CRC, which close_chunk then writes
    // into the last 4 bytes.
    out.resize(data + length + 4);
  }
  close_chunk(out, start, "IDAT", length);
  open_chunk(out, 0, start);
  close_chunk(out, start, "IEND", 0);
  return true;
}

// For the other deflaters it makes an encoder that lasts one call; a caller with many pictures
// reuses buffers by keeping a PngEncoder.
bool encode_png(const Framebuffer& fb, const PaletteState& palette, PngRect rect,
                const PngOptions& options, std::vector<std::uint8_t>& out, std::string& error) {
  if (options.deflater != PngDeflater::zlib) {
    PngEncoder encoder;
    return encoder.encode(fb, palette, rect, options, out, error);
  }
  out.clear();
  if (!check(rect, options, error)) return false;
  png_color colours[16];
  for (int c = 0; c < 16; ++c) {
    const auto rgb = palette.rgb8(c);
    colours[c] = png_color{rgb[0], rgb[1], rgb[2]};
  }
  // Half a byte a pixel, rounded up; libpng adds the filter byte itself, so it is not counted here
  // as it is in pack_image.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rect.width * options.scale + 1) / 2);
  Context ctx;
  ctx.error = &error;
  ctx.out = &out;
  out.reserve(4096);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Catches a failure of either create call, as `info` stays null when `png` is.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "PNG encoder cannot start";
    return false;
  }
  png_set_write_fn(png, &ctx, on_write, on_flush);
  const bool ok = encode_rows(png, info, fb, colours, rect, options, row.data());
  png_destroy_write_struct(&png, &info);
  // libpng hands over its output as it goes, so an error midway can leave the start of a picture
  // behind.
  if (!ok) out.clear();
  return ok;
}

bool write_png(const std::string& path, const Framebuffer& fb, const PaletteState& palette,
               PngRect rect, const PngOptions& options, std::string& error) {
  std::vector<std::uint8_t> bytes;
  // The picture is complete in memory before the file is opened, so a failed encoding leaves an
  // existing file as it was.
  if (!encode_png(fb, palette, rect, options, bytes, error)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes what stdio still buffers, so a full disk may show only here. It runs after a
  // short write too, so the file is closed either way.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

bool decode_png(const std::vector<std::uint8_t>& bytes, DecodedPng& out, std::string& error) {
  out = DecodedPng{};
  // The size is tested first so that the signature check does not read past a short buffer.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  Context ctx;
  ctx.error = &error;
  ctx.in = &bytes;
  std::vector<png_bytep> rows;
  std::vector<std::uint8_t> pixels;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, on_error, on_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "PNG decoder cannot start";
    return false;
  }
  png_set_read_fn(png, &ctx, on_read);
  png_set_user_limits(png, 1u << 16, 1u << 16);
  const bool ok = decode_rows(png, info, out, rows, pixels);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    out = DecodedPng{};
    return false;
  }
  // Multiplied as size_t, since two sides of 65536 would overflow an int.
  const auto count = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
  if (!out.palette.empty()) {
    out.indices = std::move(pixels);
    out.rgb.resize(3 * count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t k = out.indices[i];
      // A file may use an index beyond its palette, such as 7 with only 3 entries; that pixel
      // becomes black.
      const auto rgb = k < out.palette.size() ? out.palette[k] : std::array<std::uint8_t, 3>{};
      std::memcpy(&out.rgb[3 * i], rgb.data(), 3);
    }
  } else {
    out.rgb = std::move(pixels);
  }
  return true;
}

bool read_png(const std::string& path, DecodedPng& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  std::size_t n;
  // A file of 100000 bytes arrives as 65536 and then 34464; a read of 0 ends the loop.
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  std::fclose(f);
  return decode_png(bytes, out, error);
}

}  // namespace quarmel::platform
