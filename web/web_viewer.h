#pragma once
// One page viewer for the browser: a headless viewer system that plays a
// page held in memory into the page area, all at once or up to a given
// byte, and makes the picture of the page area that the page script puts
// on its canvas, and its text. Each page starts from the state in which quarmel-render
// plays a page, so both draw the same pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "render/matrice.h"
#include "shell/system.h"

namespace quarmel::web {

// The runtime of a page that has no file system: nothing can be opened or
// found; the page bytes come from memory.
class MemoryRuntime : public platform::Runtime {
 public:
  explicit MemoryRuntime(platform::Keyboard& keyboard) : Runtime(keyboard) {}
  std::unique_ptr<platform::Stream> fopen(const std::string&, const char*) override {
    return nullptr;
  }
  int findfirst(const std::string&, platform::ffblk*, int) override { return -1; }
  int getdisk() override { return 2; }
  int getcurdir(int, std::string& dir) override {
    dir.clear();
    return 0;
  }
  platform::PathLimits limits() const override { return platform::kHostLimits; }
};

// The page bytes, read one at a time where they are held, with the count
// read so far.
class PageStream : public platform::Stream {
 public:
  explicit PageStream(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  // Bytes taken by the interpreter so far.
  std::size_t position() const { return eof() ? bytes_.size() : pos_; }

 protected:
  bool refill() override {
    if (given_ || bytes_.empty()) return false;
    given_ = true;
    buf_ = bytes_.data();
    len_ = bytes_.size();
    return true;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
  bool given_ = false;
};

class WebViewer {
 public:
  WebViewer();
  WebViewer(const WebViewer&) = delete;
  WebViewer& operator=(const WebViewer&) = delete;

  // A buffer of `size` bytes for the page script to copy a page into,
  // then load() to start it.
  std::uint8_t* buffer(std::size_t size);
  // Starts the page in the buffer from a fresh page area; nothing played.
  void load();
  // Plays the page until `count` bytes have been taken (a sequence begun
  // before that reads its further bytes as it always does), or to its end
  // when `count` is at least the page's size. Returns the bytes taken.
  std::size_t play(std::size_t count);
  bool finished() const { return stream_ == nullptr || stream_->eof(); }
  // Share of the page's bytes at 0x80 and above, in per cent: bytes a
  // Videotex page never holds, so many of them mean another kind of file.
  int eight_bit_percent() const;

  // The colour or the grey-scale palette, as F1 switches them in the
  // viewer: only the colours change, nothing is drawn again.
  void set_grey(bool grey);
  // The largest scale a picture is made at.
  static constexpr int kMaxScale = 8;
  // The page area as the current palette shows it, each pixel a square of
  // scale x scale (1..kMaxScale) pixels: red, green, blue, 255 each, row
  // by row, as a canvas takes them. Valid until the next call.
  const std::uint8_t* picture(int scale);
  // What the page area shows as text, as quarmel-render --format text
  // writes it: 25 lines of UTF-8, each ended by '\n'. It holds no NUL
  // byte. Valid until the next call.
  const std::string& text();

 private:
  platform::Keyboard keyboard_;
  MemoryRuntime runtime_;
  std::unique_ptr<System> sys_;
  std::unique_ptr<platform::Graphics> pristine_graphics_;
  render::Matrice pristine_matrice_;
  std::vector<std::uint8_t> bytes_;
  std::unique_ptr<PageStream> stream_;
  bool grey_ = false;
  std::vector<std::uint32_t> picture_;
  std::string text_;
};

}  // namespace quarmel::web
