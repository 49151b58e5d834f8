#pragma once
// Animated GIF pictures of the screen, made frame by frame as a page plays:
// the first frame whole, each later one only the rectangle that changed
// since the frame before, drawn over it; the animation loops for ever.
// Only the last frame's pixels are kept, never the frames themselves.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/png.h"

struct GifFileType;

namespace quarmel::exporter {

class GifWriter {
 public:
  // A GIF of `rect` of the screen, each pixel as scale x scale, its colour
  // table the 16 colours as `palette` shows them, written to `out`
  // (replacing its contents).
  GifWriter(platform::PngRect rect, int scale, const platform::PaletteState& palette,
            std::vector<std::uint8_t>& out);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Adds `fb` as the next frame, shown for `delay` hundredths of a second.
  // False, with the reason, when the encoder failed (then and for every
  // later call).
  bool add(const platform::Framebuffer& fb, int delay, std::string& error);
  // Ends the file. False, with the reason, when the encoder failed.
  bool finish(std::string& error);

 private:
  struct Box {
    int left, top, width, height;  // in pixels of the rectangle
  };
  Box changed(const platform::Framebuffer& fb) const;
  bool put_frame(const platform::Framebuffer& fb, Box box, int delay);
  bool failed(std::string& error);

  platform::PngRect rect_;
  int scale_;
  GifFileType* gif_ = nullptr;
  int code_ = 0;  // the encoder's error, 0 while none
  bool first_ = true;
  std::vector<std::uint8_t> previous_;  // the rectangle at the last frame
  std::vector<std::uint8_t> line_;
};

}  // namespace quarmel::exporter
