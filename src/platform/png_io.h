#pragma once
// The libpng callbacks both PNG writers and the reader use: an error is
// written to a string and jumps back to the caller's setjmp, warnings are
// dropped, written bytes are appended to a vector, read bytes come from
// one.

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quarmel::platform::png_io {

// What the callbacks reach through libpng's user pointers.
struct Context {
  std::string* error = nullptr;
  std::vector<std::uint8_t>* out = nullptr;       // writing
  const std::vector<std::uint8_t>* in = nullptr;  // reading
  std::size_t read_pos = 0;
};

inline void on_error(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<Context*>(png_get_error_ptr(png));
  *ctx->error = message != nullptr ? message : "PNG error";
  png_longjmp(png, 1);
}

inline void on_warning(png_structp, png_const_charp) {}

inline void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* ctx = static_cast<Context*>(png_get_io_ptr(png));
  ctx->out->insert(ctx->out->end(), data, data + length);
}

inline void on_flush(png_structp) {}

inline void on_read(png_structp png, png_bytep data, png_size_t length) {
  auto* ctx = static_cast<Context*>(png_get_io_ptr(png));
  if (ctx->in->size() - ctx->read_pos < length) png_error(png, "PNG data ends early");
  std::memcpy(data, ctx->in->data() + ctx->read_pos, length);
  ctx->read_pos += length;
}

}  // namespace quarmel::platform::png_io
