/*
 * Builds an animated GIF in a byte vector through giflib, sending only the rectangle that changed
 * from frame to frame. The constructor writes the palette, screen size and loop extension, then
 * each `add` compares the framebuffer with `previous_`, writes the changed box and stores it there
 * for the next comparison. `finish` closes the stream and must come last. Failures stay in
 * `code_`, so one met in the constructor surfaces at the next `add` or `finish`.
 */
#include "exporter/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>

namespace quarmel::exporter {

namespace {

// The encoder's write callback: `UserData` is the vector handed to `EGifOpen`. Returning the full
// length tells giflib that nothing was cut short.
int append(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

std::string reason(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF encoder: ") + (text != nullptr ? text : "failed");
}

}  // namespace

GifWriter::GifWriter(platform::PngRect rect, int scale, const platform::PaletteState& palette,
                     std::vector<std::uint8_t>& out)
    : rect_(rect),
      scale_(scale),
      previous_(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height)),
      line_(static_cast<std::size_t>(rect.width * scale)) {
  out.clear();
  gif_ = EGifOpen(&out, append, &code_);
  if (gif_ == nullptr) return;
  EGifSetGifVersion(gif_, true);  // 89a: frame delays and the loop
  std::array<GifColorType, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    const auto rgb = palette.rgb8(c);
    colours[static_cast<std::size_t>(c)] = GifColorType{rgb[0], rgb[1], rgb[2]};
  }
  // The colour count must be a power of two, or giflib returns null; 16 fits the four-bit pixels.
  ColorMapObject* map = GifMakeMapObject(16, colours.data());
  if (map == nullptr) {
    code_ = E_GIF_ERR_NOT_ENOUGH_MEM;
    return;
  }
  const bool ok =
      EGifPutScreenDesc(gif_, rect.width * scale, rect.height * scale, 8, 0, map) == GIF_OK;
  GifFreeMapObject(map);  // the encoder keeps its own copy
  if (!ok) {
    code_ = gif_->Error;
    return;
  }
  // Loop for ever: the application extension browsers read for it.
  static const GifByteType kLoop[3] = {1, 0, 0};
  // The three data bytes are the sub-block number 1 and a 16-bit repeat count of 0, which means
  // endless.
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
      EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK) {
    code_ = gif_->Error;
  }
}

GifWriter::~GifWriter() {
  // Reached with an open encoder when `finish` was not called. Closing can still write through
  // `append`, so the vector must outlive the writer.
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifWriter::failed(std::string& error) {
  if (code_ == 0 && gif_ != nullptr) return false;
  error = reason(code_ != 0 ? code_ : E_GIF_ERR_NOT_ENOUGH_MEM);
  return true;
}

// The smallest box holding every pixel that differs from the last frame;
// a frame that changed nothing is one unchanged pixel.
GifWriter::Box GifWriter::changed(const platform::Framebuffer& fb) const {
  // The bounds start inverted, so the first differing row sets all four; `bottom` still at -1
  // means no row differed.
  int left = rect_.width, right = -1, top = rect_.height, bottom = -1;
  for (int y = 0; y < rect_.height; ++y) {
    const std::uint8_t* now = &fb.pixels[platform::Framebuffer::index(rect_.left, rect_.top + y)];
    const std::uint8_t* before = &previous_[static_cast<std::size_t>(y * rect_.width)];
    if (std::equal(now, now + rect_.width, before)) continue;
    // The rows are known to differ, which is what stops these two unbounded scans. Differences at
    // columns 2 and 5 give l = 2, r = 5 and a width of 4.
    int l = 0, r = rect_.width - 1;
    while (now[l] == before[l]) ++l;
    while (now[r] == before[r]) --r;
    left = std::min(left, l);
    right = std::max(right, r);
    top = std::min(top, y);
    bottom = y;
  }
  if (bottom < 0) return Box{0, 0, 1, 1};
  return Box{left, top, right - left + 1, bottom - top + 1};
}

bool GifWriter::add(const platform::Framebuffer& fb, int delay, std::string& error) {
  if (failed(error)) return false;
  // The first frame goes out whole, as `previous_` holds no drawn frame yet.
  const Box box = first_ ? Box{0, 0, rect_.width, rect_.height} : changed(fb);
  first_ = false;
  if (!put_frame(fb, box, delay)) {
    // `code_` is nonzero from here on, so `failed` fills in `error` and this and later calls
    // return false.
    code_ = gif_->Error != 0 ? gif_->Error : E_GIF_ERR_WRITE_FAILED;
    return !failed(error);
  }
  // Outside the box nothing changed: only the box is kept anew.
  for (int y = box.top; y < box.top + box.height; ++y) {
    const std::uint8_t* row =
        &fb.pixels[platform::Framebuffer::index(rect_.left + box.left, rect_.top + y)];
    std::copy_n(row, box.width, &previous_[static_cast<std::size_t>(y * rect_.width + box.left)]);
  }
  return true;
}

bool GifWriter::put_frame(const platform::Framebuffer& fb, Box box, int delay) {
  // Each frame is drawn over the one before, which stays.
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSE_DO_NOT;
  gcb.UserInputFlag = false;
  // GIF delays count hundredths of a second.
  gcb.DelayTime = delay;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&gcb, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_OK) return false;
  const int s = scale_;
  // Box positions are relative to `rect_` and scaled: at scale 2, left 3 and width 4 become 6 and
  // 8. The null map selects the global palette.
  if (EGifPutImageDesc(gif_, box.left * s, box.top * s, box.width * s, box.height * s, false,
                       nullptr) != GIF_OK) {
    return false;
  }
  for (int y = box.top; y < box.top + box.height; ++y) {
    const std::uint8_t* row =
        &fb.pixels[platform::Framebuffer::index(rect_.left + box.left, rect_.top + y)];
    if (s == 1) {
      std::transform(row, row + box.width, line_.begin(), [](std::uint8_t c) { return c & 15; });
    } else {
      for (int x = 0; x < box.width; ++x) {
        // At scale 3, pixel 2 fills entries 6 to 8; the finished line is then written three times.
        std::fill_n(&line_[static_cast<std::size_t>(x * s)], s, row[x] & 15);
      }
    }
    for (int k = 0; k < s; ++k) {
      if (EGifPutLine(gif_, line_.data(), box.width * s) != GIF_OK) return false;
    }
  }
  return true;
}

bool GifWriter::finish(std::string& error) {
  if (failed(error)) return false;
  int code = 0;
  // Closing writes the trailer, so it can fail too. Clearing `gif_` afterwards keeps the
  // destructor from closing it again.
  const int result = EGifCloseFile(gif_, &code);
  gif_ = nullptr;  // freed whatever the result
  if (result != GIF_OK) {
    code_ = code != 0 ? code : E_GIF_ERR_WRITE_FAILED;
    error = reason(code_);
    return false;
  }
  return true;
}

}  // namespace quarmel::exporter
